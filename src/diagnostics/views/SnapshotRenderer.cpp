/*
 * Turns a view into a PNG without a visible window. save() looks up the screen's size and wrapping
 * by file name, puts the view in a frame, lets the event loop run, lays it out again and renders
 * the frame into an image. Both a failed write and its reason go through fail(), which failed()
 * reports at the end.
 */
#include "SnapshotRenderer.h"
#include "ui/Brand.h"
#include "ui/views/BrandStyle.h"
#include "diagnostics/PngFile.h"
#include "diagnostics/SelfTest.h"
#include "diagnostics/SnapshotPlan.h"

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace {
using SnapshotPlan::Wrapping;

// The layout makes `view` a child of the frame, so the view is deleted with the frame when save()
// returns.
std::unique_ptr<QWidget> framed(QWidget* view, Wrapping wrapping)
{
    auto frame = std::make_unique<QWidget>();
    // With this attribute show() still polishes and lays out the widgets, but no window appears.
    frame->setAttribute(Qt::WA_DontShowOnScreen);
    frame->setPalette(BrandStyle::palette());
    if (wrapping == Wrapping::page) {
        frame->setAutoFillBackground(true);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, Brand::bg);
        frame->setPalette(palette);
    }
    if (wrapping != Wrapping::none)
        BrandStyle::applyRoot(frame.get());
    auto* layout = new QGridLayout(frame.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view, 0, 0);
    return frame;
}

void layOutAgain(QWidget& frame)
{
    // Content that changed while settling may have left layout requests in the queue; they are
    // delivered now, so the picture does not show old positions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    frame.layout()->activate();
}
}

SnapshotRenderer::SnapshotRenderer(const QDir& folder)
    : folder(folder)
{
}

void SnapshotRenderer::save(QWidget* view, const QString& file, std::optional<QSize> size)
{
    const std::optional<SnapshotPlan::Screen> screen = SnapshotPlan::screen(file);
    QSize target = size.value_or(screen ? screen->size : QSize());
    std::unique_ptr<QWidget> frame = framed(view, screen ? screen->wrapping : Wrapping::none);
    frame->resize(target);
    frame->show();
    SelfTest::spin(kSettleSeconds, [] { return false; });
    layOutAgain(*frame);
    // A height of 0 means "as needed": 900 × 0 with a size hint 1240 high becomes 900 × 1240.
    if (target.height() == 0) {
        // As high as the view asks once it shows its content, as its window is.
        target.setHeight(frame->sizeHint().height());
        frame->resize(target);
        layOutAgain(*frame);
    }
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    // A new QImage holds undefined pixels, and a frame without a background does not paint over
    // all of them.
    image.fill(Qt::transparent);
    frame->render(&image);
    if (QString error; !PngFile::write(folder.filePath(file), image, &error))
        fail(file, error);
}

void SnapshotRenderer::fail(const QString& file, const QString& reason)
{
    std::fprintf(stderr, "Fehler: %s: %s\n", qPrintable(file), qPrintable(reason));
    anyFailure = true;
}
