#include "StatusController.h"
#include "ui/Brand.h"
#include "widget/WidgetFeed.h"
#include "platform/LauncherCount.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QPointer>
#include <QPainter>

namespace {
QPointer<StatusController>& live()
{
    static QPointer<StatusController> controller;
    return controller;
}

// A dark backing with a faint edge: light marks on it read on light and dark panels alike.
const QColor kBacking{0x1B, 0x1D, 0x21};
const QColor kEdge{0xFF, 0xFF, 0xFF, 0x48};
const QColor kRecordingRed{0xFF, 0x45, 0x3A};
constexpr qreal kCorner = 0.22;     // corner radius, of the side
constexpr qreal kMarkWidth = 0.80;  // the mark's width, of the side
constexpr qreal kCountWidth = 0.84; // the widest count, of the side
constexpr qreal kCountHeight = 0.62; // the digits' height, of the side
constexpr qreal kSignal = 0.30;     // the corner dots' diameter, of the side
constexpr int kMaxCount = 99;

void drawBacking(QPainter& painter, qreal side)
{
    const qreal radius = side * kCorner;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBacking);
    painter.drawRoundedRect(QRectF(0, 0, side, side), radius, radius);
    painter.setPen(QPen(kEdge, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), radius - 0.5, radius - 0.5);
}

// Drawn large and scaled down: text hinted at a few pixels would outgrow its own image.
void drawMark(QPainter& painter, qreal side)
{
    const QImage mark = Brand::statusImage(Qt::white, 8);
    const QSizeF logical = mark.deviceIndependentSize();
    const QSizeF size = logical * (side * kMarkWidth / logical.width());
    painter.drawImage(QRectF(QPointF((side - size.width()) / 2, (side - size.height()) / 2), size), mark);
}

// The count as large as the backing allows, its digits centred by their own outline.
void drawCount(QPainter& painter, qreal side, int waiting)
{
    const QString text = waiting > kMaxCount ? QStringLiteral("%1+").arg(kMaxCount) : QString::number(waiting);
    QFont font = Brand::font(side, QFont::Bold);
    QRectF outline;
    for (qreal pixels = side; pixels >= 4; pixels -= 0.5) {
        font.setPixelSize(qRound(pixels));
        outline = QFontMetricsF(font).tightBoundingRect(text);
        if (outline.width() <= side * kCountWidth && outline.height() <= side * kCountHeight)
            break;
    }
    painter.setFont(font);
    painter.setPen(Brand::lime);
    const QPointF centre(side / 2, side / 2);
    painter.drawText(centre - outline.center(), text);
}

// A dot in a top corner, ringed in the backing's colour so it stands apart from the count.
void drawSignal(QPainter& painter, qreal side, bool right, const QColor& color)
{
    const qreal diameter = std::max(4.0, side * kSignal);
    const qreal inset = side * 0.06;
    const QRectF dot(right ? side - inset - diameter : inset, inset, diameter, diameter);
    painter.setPen(QPen(kBacking, std::max(1.0, side / 16)));
    painter.setBrush(color);
    painter.drawEllipse(dot);
}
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
    if (key != appliedKey) {
        appliedKey = key;
        appliedFacts = facts;
        emit applied(facts);
        if (launcher)
            launcher->show(facts.waiting);
    }
    // The widget shows more than the key holds (rows, runs, limits); the feed writes only a
    // snapshot that differs from the last one. Its count is the tray's, counted once.
    if (feed)
        feed->write(facts.waiting);
}

QImage StatusController::image(int waiting, int working, const VoiceState& voice, int pixels)
{
    QImage out(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const qreal side = pixels;
    drawBacking(painter, side);
    if (waiting > 0)
        drawCount(painter, side, waiting);
    else
        drawMark(painter, side);
    if (working > 0)
        drawSignal(painter, side, true, Qt::white);
    if (voice.kind == VoiceState::Kind::recording)
        drawSignal(painter, side, false, kRecordingRed);
    return out;
}

QIcon StatusController::icon(const StatusFacts& facts)
{
    QIcon icon;
    for (int pixels : kIconSizes)
        icon.addPixmap(QPixmap::fromImage(image(facts.waiting, facts.working, facts.voice, pixels)));
    return icon;
}
