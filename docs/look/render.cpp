// Renders the look reference images of docs/look/ (see README.md there).
#include "app/Brand.h"
#include "app/StatusController.h"
#include "app/views/BrandCard.h"
#include "app/views/BrandPrimaryButton.h"
#include "app/views/BrandStyle.h"
#include "app/views/BrandWordmark.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cstdio>

namespace {
// The widget on the window background, at twice the size for sharp text.
bool save(QWidget& widget, const QString& path)
{
    widget.adjustSize();
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Brand::bg);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.save(path);
}

QWidget* padded(QWidget* content)
{
    auto* frame = new QWidget;
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(content);
    return frame;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Brand::registerFonts();
    BrandStyle::applyApplication();
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/look"));

    std::unique_ptr<QWidget> wordmark(padded(new BrandWordmark(28, true)));
    BrandStyle::applyRoot(wordmark.get());

    auto buttons = std::make_unique<QWidget>();
    BrandStyle::applyRoot(buttons.get());
    auto* row = new QHBoxLayout(buttons.get());
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(12);
    row->addWidget(new BrandPrimaryButton(QStringLiteral("Projekt anlegen")));
    auto* compact = new BrandPrimaryButton(QStringLiteral("Abnehmen"));
    compact->setCompact(true);
    row->addWidget(compact);
    auto* disabled = new BrandPrimaryButton(QStringLiteral("Starten"));
    disabled->setEnabled(false);
    row->addWidget(disabled);
    auto* card = new BrandCard(nullptr, true);
    auto* inCard = new QVBoxLayout(card);
    inCard->setContentsMargins(12, 10, 12, 10);
    inCard->addWidget(new QLabel(QStringLiteral("Karte, hervorgehoben")));
    row->addWidget(card);

    QImage status = StatusController::image(3, 1, VoiceState{VoiceState::Kind::idle, {}}, 4);
    QImage onBar(status.size() + QSize(64, 32), QImage::Format_ARGB32_Premultiplied);
    onBar.setDevicePixelRatio(4);
    onBar.fill(QColor(0x1E, 0x1E, 0x1E));
    QPainter(&onBar).drawImage(QPointF(8, 4), status);

    const bool ok = save(*wordmark, out.filePath(QStringLiteral("wordmark.png")))
                    && save(*buttons, out.filePath(QStringLiteral("primary-button.png")))
                    && onBar.save(out.filePath(QStringLiteral("status-item.png")));
    if (!ok)
        std::fprintf(stderr, "Konnte die Bilder nicht nach %s schreiben.\n", qPrintable(out.absolutePath()));
    return ok ? 0 : 1;
}
