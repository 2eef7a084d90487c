/*
 * Polls the status facts and passes them on when their change key differs from the last one
 * applied. update is the single path for this: it stores key and facts, emits applied, then serves
 * the launcher and the widget feed. The static image keeps no state: it gathers the visible parts
 * with their widths, sizes the picture from their sum and draws them from left to right.
 */
#include "StatusController.h"
#include "app/Brand.h"
#include "app/Symbols.h"
#include "app/WidgetFeed.h"
#include "platform/LauncherCount.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPointer>
#include <QPainter>
#include <cmath>
#include <vector>

namespace {
// The QPointer clears itself when the controller is destroyed, so shared() then returns null and
// no dangling pointer.
QPointer<StatusController>& live()
{
    static QPointer<StatusController> controller;
    return controller;
}

constexpr qreal kGap = 5;
constexpr qreal kMidY = Brand::statusHeight / 2.0;
constexpr qreal kDot = 6;
constexpr qreal kSymbol = 13;
constexpr qreal kSymbolStroke = 2.25; // a semibold line on the 24-unit grid
const QColor kRecordingRed{0xFF, 0x45, 0x3A};

// No value leaves the symbol out; kinds not named here share the plain microphone.
std::optional<QString> voiceSymbol(VoiceState::Kind kind)
{
    switch (kind) {
    case VoiceState::Kind::missing: return std::nullopt;
    case VoiceState::Kind::off: return QStringLiteral("mic.slash");
    case VoiceState::Kind::recording: return QStringLiteral("mic.fill");
    default: return QStringLiteral("mic");
    }
}

QFont countFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Fixed in pixels, so a larger desktop font does not make the digits outgrow the bar.
    font.setPixelSize(11);
    font.setBold(true);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The width is kept apart from the drawing because the image must be created at its full width
// before a part can be painted.
struct Part {
    qreal width;
    std::function<void(QPainter&, qreal x)> draw;
};
}

StatusController::StatusController(FactsSource facts, WidgetFeed* feed, LauncherCount* launcher, QObject* parent)
    : QObject(parent)
    , source(std::move(facts))
    , feed(feed)
    , launcher(launcher)
{
    live() = this;
    timer.setInterval(kTickMs);
    connect(&timer, &QTimer::timeout, this, &StatusController::update);
}

StatusController::~StatusController() = default;

StatusController* StatusController::shared()
{
    return live();
}

void StatusController::start()
{
    update();
    timer.start();
}

void StatusController::update()
{
    const StatusFacts facts = source ? source() : StatusFacts();
    const QString key = facts.changeKey();
    if (key == appliedKey)
        return;
    // Stored before the signal, so a slot reading facts() sees the new ones, and a nested update()
    // with the same key returns early.
    appliedKey = key;
    appliedFacts = facts;
    emit applied(facts);
    if (launcher)
        launcher->show(facts.waiting);
    if (feed)
        feed->write();
}

QImage StatusController::image(int waiting, int working, const VoiceState& voice, qreal scale, bool darkBar)
{
    const QColor ink = darkBar ? Qt::white : Qt::black;
    std::vector<Part> parts;
    const QImage base = Brand::statusImage(ink, scale);
    // Layout uses logical units: a mark 36 pixels wide at scale 2 counts as 18.
    const qreal baseWidth = base.deviceIndependentSize().width();
    parts.push_back({baseWidth, [base](QPainter& p, qreal x) { p.drawImage(QPointF(x, 0), base); }});
    if (working > 0)
        parts.push_back({kDot, [ink](QPainter& p, qreal x) {
                             p.setPen(Qt::NoPen);
                             p.setBrush(ink);
                             // With a height of 16, kMidY is 8 and the dot reaches from 5 to 11.
                             p.drawEllipse(QRectF(x, kMidY - kDot / 2, kDot, kDot));
                         }});
    if (const auto name = voiceSymbol(voice.kind)) {
        const QColor tint = voice.kind == VoiceState::Kind::recording ? kRecordingRed : ink;
        const QImage symbol = Symbols::image(*name, kSymbol, tint, scale, kSymbolStroke);
        // A symbol that could not be made is left out with its gap.
        if (!symbol.isNull())
            parts.push_back({kSymbol, [symbol](QPainter& p, qreal x) {
                                 p.drawImage(QPointF(x, kMidY - kSymbol / 2), symbol);
                             }});
    }
    if (waiting > 0) {
        const QString count = QString::number(waiting);
        const QFont font = countFont();
        const QFontMetricsF metrics(font);
        // Rounded up so the last digit is not cut off at the right edge.
        parts.push_back({std::ceil(metrics.horizontalAdvance(count)), [=](QPainter& p, qreal x) {
                             p.setFont(font);
                             p.setPen(ink);
                             // drawText wants the baseline, not the top. With kMidY 8, ascent 10
                             // and descent 3, top is 1.5 and the baseline 11.5.
                             const qreal top = kMidY - (metrics.ascent() + metrics.descent()) / 2;
                             p.drawText(QPointF(x, top + metrics.ascent()), count);
                         }});
    }
    // The mark is always a part, so the unsigned size() - 1 cannot wrap. Mark, dot and symbol give
    // two gaps: 10 + 6 + 13 = 29 plus the mark's width.
    qreal width = kGap * qreal(parts.size() - 1);
    for (const auto& part : parts)
        width += part.width;
    QImage out = Brand::blankImage(width, Brand::statusHeight, scale);
    QPainter painter(&out);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    qreal x = 0;
    for (const auto& part : parts) {
        part.draw(painter, x);
        x += part.width + kGap;
    }
    return out;
}
