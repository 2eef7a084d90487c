// Renders the look reference images of docs/look/ (see README.md there).
#include "LookApp.h"
#include "ui/Brand.h"
#include "status/StatusController.h"
#include "ui/views/BrandCard.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/BrandWordmark.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <array>
#include <cstdio>

namespace {
// The widget on the window background, at twice the size for sharp text.
bool save(QWidget& widget, const QString& path)
{
    // The image below takes its size from the widget, so the widget has to reach its final size
    // first.
    widget.adjustSize();
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    // Set before rendering, so that the widget is drawn at double scale: one of 200 by 60 fills
    // all 400 by 120 pixels. Without it the drawing would take up only the top left quarter.
    image.setDevicePixelRatio(2);
    image.fill(Brand::bg);
    // DrawChildren alone leaves out the widget's own window background, so the fill from above
    // stays visible behind the children.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.save(path);
}

// The tray image as trays show it, at 16, 22, 24 and 32 pixels, on a light and on a dark bar,
// for four states (quiet; 3 waiting; 12 waiting and a run working; 1 waiting and the voice app
// recording); enlarged three times pixel for pixel.
QImage trayPicture()
{
    const std::array sizes{16, 22, 24, 32};
    struct Shown {
        int waiting;
        int working;
        VoiceState::Kind voice;
    };
    const std::array states{Shown{0, 0, VoiceState::Kind::missing}, Shown{3, 0, VoiceState::Kind::missing},
                            Shown{12, 1, VoiceState::Kind::missing}, Shown{1, 1, VoiceState::Kind::recording}};
    const std::array bars{QColor(0xF2, 0xF2, 0xF2), QColor(0x22, 0x23, 0x26)};
    constexpr int pad = 12, gap = 6, groupGap = 18, barHeight = 48, zoom = 3;
    // Each group below adds a groupGap, but none follows the last one, so one is taken off in
    // advance. That is 24 - 18 = 6, plus four groups of 94 + 18 + 18 = 130, which makes 526
    // pixels. The loop spells out the icon sizes, so a change to `sizes` has to be made there too.
    int width = 2 * pad - groupGap;
    for (std::size_t i = 0; i < states.size(); ++i)
        width += 16 + 22 + 24 + 32 + 3 * gap + groupGap;
    // Needs no fill of its own, because the bars painted below cover its whole height and width.
    QImage picture(width, barHeight * int(bars.size()), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        const int top = int(bar) * barHeight;
        painter.fillRect(QRect(0, top, width, barHeight), bars[bar]);
        int x = pad;
        for (const Shown& state : states) {
            for (int size : sizes) {
                const QImage icon = StatusController::image(state.waiting, state.working, {state.voice, {}}, size);
                // Centres the icon in its bar: one of 16 pixels starts 16 below the bar's top, one
                // of 32 starts 8 below.
                painter.drawImage(QPoint(x, top + (barHeight - size) / 2), icon);
                x += size + gap;
            }
            // The last icon has already moved x on by `gap`, so only the remaining 12 are added to
            // reach the 18 between groups.
            x += groupGap - gap;
        }
    }
    painter.end();
    // The fast transformation takes the nearest pixel, so each one becomes a block of three by
    // three with hard edges; smoothing would blur what the picture is meant to show.
    return picture.scaled(picture.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The returned frame has no parent and belongs to the caller; `content` becomes its child and is
// deleted with it.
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
    const LookApp look(argc, argv);
    const QDir& out = look.out();

    // Declared after `look`, as `buttons` is, so both widget trees are gone before the application
    // object is.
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
    // Made without a parent; adding it to the row below gives it to `buttons`.
    auto* card = new BrandCard(nullptr, true);
    auto* inCard = new QVBoxLayout(card);
    inCard->setContentsMargins(12, 10, 12, 10);
    inCard->addWidget(new QLabel(QStringLiteral("Karte, hervorgehoben")));
    row->addWidget(card);

    // The chain stops at the first failure and leaves the later pictures unwritten, so the message
    // names the folder, not a single file.
    const bool ok = save(*wordmark, out.filePath(QStringLiteral("wordmark.png")))
                    && save(*buttons, out.filePath(QStringLiteral("primary-button.png")))
                    && trayPicture().save(out.filePath(QStringLiteral("status-item.png")));
    if (!ok)
        std::fprintf(stderr, "Konnte die Bilder nicht nach %s schreiben.\n", qPrintable(out.absolutePath()));
    return ok ? 0 : 1;
}
