/*
 * Prepares the process that the look programs draw in and turns widgets into image files. The
 * environment is written first, then the application object is built, and only then come fonts and
 * style, which need it. Every picture ends in the static save; saveFramed first settles the size
 * of a frame around the content.
 */
#include "LookApp.h"
#include "ui/Brand.h"
#include "ui/views/BrandStyle.h"
#include "app/modules/MediaModule.h"
#include "app/modules/PreviewModule.h"

#include <QFile>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>

LookApp::Environment::Environment(const QTemporaryDir& home)
{
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        qputenv(name, home.path().toUtf8());
    // A desktop screen (offscreen's own is 800 × 800): windows open at the size they ask for,
    // as they do on the screens the pictures stand for.
    const QString screen = home.filePath(QStringLiteral("screen.json"));
    // Closed when this constructor returns, so the text is on disk before QApplication reads it.
    QFile config(screen);
    if (config.open(QIODevice::WriteOnly))
        config.write(R"({"screens": [{"name": "Look", "x": 0, "y": 0, "width": 1920, "height": 1200,
                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).toUtf8());
    // The modules the app loads on first use are linked in here.
    PreviewModule::install();
    MediaModule::install();
}

// Members are initialised in the order the header declares them, so moving `app` ahead of
// `environment` there would break the set-up. `outDir` comes after `app`, which has by then taken
// Qt's own options out of argv.
LookApp::LookApp(int& argc, char** argv)
    : environment(homeDir)
    , app(argc, argv)
    , outDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/look"))
{
    Brand::registerFonts();
    BrandStyle::applyApplication();
}

bool LookApp::save(QWidget& widget, const QDir& out, const QString& name, const QColor& background)
{
    widget.show();
    QApplication::processEvents();
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(background);
    // DrawChildren alone leaves out the widget's own window background, so the filled colour shows
    // through.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    if (image.save(out.filePath(name)))
        return true;
    std::fprintf(stderr, "Konnte %s nicht nach %s schreiben.\n", qPrintable(name), qPrintable(out.absolutePath()));
    return false;
}

bool LookApp::save(QWidget& widget, const QString& name) const
{
    return save(widget, outDir, name, Brand::bg);
}

bool LookApp::saveFramed(QWidget* content, int width, Height height, const QString& name) const
{
    QWidget frame;
    auto* column = new QVBoxLayout(&frame);
    column->setContentsMargins(24, 20, 24, 20);
    // The layout makes the frame the parent of `content`, which is deleted with it on return. It
    // must therefore be on the heap and not be used afterwards.
    column->addWidget(content);
    frame.setFixedWidth(width);
    frame.show();
    QApplication::processEvents();
    switch (height) {
    case Height::adjusted:
        frame.adjustSize();
        break;
    case Height::forWidth:
        frame.setFixedHeight(frame.heightForWidth(width));
        break;
    case Height::atLeastHint:
        // heightForWidth is -1 for a layout without wrapping content; the size hint wins then.
        frame.resize(width, std::max(frame.heightForWidth(width), frame.sizeHint().height()));
        QApplication::processEvents();
        break;
    }
    return save(frame, name);
}
