/*
 * Runs the persona's lines as an endless marquee inside a capsule that opens the persona's site.
 * takeLines fetches and measures the texts whenever the feeds change, and row draws them once into
 * a pixmap. A timer then only requests repaints: paintEvent lays down the cached ground and
 * paintMarquee moves the cached row by the offset that clockState gives for the current time.
 * syncFrames alone starts and stops the timer, so whatever changes visibility, hover, reduced
 * motion or the content width must call it afterwards.
 */
#include "PersonaTicker.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/PillPainter.h"
#include "maker/FeedStore.h"
#include "maker/LiveEvents.h"
#include "maker/MakerSite.h"
#include "maker/Persona.h"
#include "maker/views/PersonaAvatar.h"
#include "platform/DesktopOpener.h"
#include "platform/ReduceMotion.h"

#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kLead = 4, kTrail = 10, kGap = 8, kAvatar = 18, kArrow = 9, kStrip = 16;
const QString kSeparator = QStringLiteral("  ✦  ");

QFont lineFont() { return Brand::font(10.5, QFont::Medium); }
QFont separatorFont() { return Brand::font(9); }

QColor white(qreal alpha)
{
    QColor color(Qt::white);
    color.setAlphaF(float(alpha));
    return color;
}

// Soft edges: the line fades in on the right and out on the left. Only the edge bands are
// touched, as the gradient's opaque middle leaves the line as it is.
void fadeEdges(QPainter& p, const QSizeF& size)
{
    QLinearGradient fade(0, 0, size.width(), 0);
    fade.setColorAt(0, Qt::transparent);
    fade.setColorAt(0.06, Qt::black);
    fade.setColorAt(0.94, Qt::black);
    fade.setColorAt(1, Qt::transparent);
    // DestinationIn keeps what is already painted and multiplies it by the gradient's alpha, so
    // black means keep and transparent means erase.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    // Each band covers the gradient's 6 % plus a pixel to spare: a width of 200 gives 12 + 1 = 13.
    const qreal band = std::ceil(size.width() * 0.06) + 1;
    p.fillRect(QRectF(0, 0, band, size.height()), fade);
    p.fillRect(QRectF(size.width() - band, 0, band, size.height()), fade);
}

qreal rowWidth(const QStringList& lines)
{
    const QFontMetricsF line(lineFont());
    const qreal separator = QFontMetricsF(separatorFont()).horizontalAdvance(kSeparator);
    qreal width = 0;
    for (const QString& text : lines)
        width += line.horizontalAdvance(text) + separator;
    return width;
}
}

// clockState is made by calling now, so now has to be declared before it in the class; members are
// initialised in the order of their declaration.
PersonaTicker::PersonaTicker(QWidget* parent)
    : QAbstractButton(parent)
    , now([] { return QDateTime::currentDateTimeUtc(); })
    , clockState(PersonaTickerState::madeAt(now()))
{
    setObjectName(QStringLiteral("personaTicker"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setToolTip(Persona::name() + QStringLiteral(" · ") + Persona::tagline() + QStringLiteral(" – ") + MakerSite::domain()
               + QStringLiteral(" öffnen"));
    frames.setInterval(kFrameMs);
    // A tick only repaints. The position is computed from the clock, so late or dropped ticks
    // don't slow the line down.
    connect(&frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, [this] { DesktopOpener::open(Persona::url("/", clockState.placement)); });
    connect(&LiveEvents::shared(), &LiveEvents::changed, this, &PersonaTicker::takeLines);
    connect(&FeedStore::shared(), &FeedStore::changed, this, &PersonaTicker::takeLines);
    connect(&ReduceMotion::shared(), &ReduceMotion::changed, this, [this] {
        syncFrames();
        update();
    });
    takeLines();
}

void PersonaTicker::setClock(Clock clock)
{
    now = std::move(clock);
    // The state starts afresh for the new clock and loses its content width, which takeLines then
    // measures again.
    clockState = PersonaTickerState::madeAt(now());
    takeLines();
}

QSize PersonaTicker::sizeHint() const
{
    return QSize(300, kHeight);
}

void PersonaTicker::takeLines()
{
    shown = Persona::ticker();
    // Must be set before syncFrames and the next row call, as both read it.
    clockState.contentWidth = rowWidth(shown);
    // A null pixmap marks the cache as stale; the next paint redraws it.
    rowCache = QPixmap();
    groundCache = QPixmap();
    syncFrames();
    update();
}

void PersonaTicker::syncFrames()
{
    const bool run = isVisible() && !clockState.hover && !ReduceMotion::shared().reduced() && clockState.contentWidth > 0;
    // Starting a running timer would begin its interval again, so frequent calls could keep
    // delaying the next frame.
    if (run && !frames.isActive())
        frames.start();
    else if (!run)
        frames.stop();
}

QRectF PersonaTicker::strip() const
{
    const qreal left = kLead + kAvatar + kGap;
    const qreal right = width() - kTrail - kArrow - kGap;
    // At a width of 300 the strip runs from 30 to 273, so it is 243 wide. The lower bound of 0
    // makes paintMarquee skip a ticker too narrow for text.
    return QRectF(left, (height() - kStrip) / 2, std::max(0.0, right - left), kStrip);
}

const QPixmap& PersonaTicker::row()
{
    const qreal scale = devicePixelRatioF();
    // The ratio changes when the window moves to a screen with another scale, and the old pixmap
    // would look blurred there.
    if (!rowCache.isNull() && rowCache.devicePixelRatio() == scale)
        return rowCache;
    // Without lines the width is 0, and a pixmap of that size could not be painted on.
    const qreal width = std::max<qreal>(1, clockState.contentWidth);
    rowCache = QPixmap(qCeil(width * scale), qCeil(kStrip * scale));
    rowCache.setDevicePixelRatio(scale);
    rowCache.fill(Qt::transparent);
    QPainter p(&rowCache);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF line(lineFont());
    const qreal separator = QFontMetricsF(separatorFont()).horizontalAdvance(kSeparator);
    qreal x = 0;
    for (const QString& text : shown) {
        const qreal advance = line.horizontalAdvance(text);
        p.setFont(lineFont());
        p.setPen(Brand::muted);
        // The box has 1 to spare against clipping, while x advances by the exact width, so the sum
        // stays equal to contentWidth.
        p.drawText(QRectF(x, 0, advance + 1, kStrip), Qt::AlignVCenter | Qt::AlignLeft, text);
        x += advance;
        p.setFont(separatorFont());
        p.setPen(Brand::lime);
        p.drawText(QRectF(x, 0, separator + 1, kStrip), Qt::AlignVCenter | Qt::AlignLeft, kSeparator);
        x += separator;
    }
    return rowCache;
}

void PersonaTicker::paintMarquee(QPainter& painter, const QRectF& area)
{
    if (area.width() <= 0)
        return;
    const qreal scale = devicePixelRatioF();
    const QSize pixels(qCeil(area.width() * scale), qCeil(area.height() * scale));
    // The pixmap is kept between frames and made anew only when the strip's pixel size changes. It
    // has to be cleared each time, or the previous position would show through.
    if (frame.size() != pixels)
        frame = QPixmap(pixels);
    frame.setDevicePixelRatio(scale);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    const QPixmap& line = row();
    if (ReduceMotion::shared().reduced()) {
        // With reduced motion the line rests at its start, with no second copy and no faded edges.
        p.drawPixmap(QPointF(0, 0), line);
    } else {
        const qreal shift = clockState.offset(now());
        p.drawPixmap(QPointF(-shift, 0), line);
        // The second copy follows right behind the first. With a content width of 800 and a shift
        // of 700, the first shows its last 100 at the left and the second begins at 100.
        p.drawPixmap(QPointF(-shift + clockState.contentWidth, 0), line);
        // The fade works on the separate frame pixmap because on the widget it would erase the
        // capsule behind the text too.
        fadeEdges(p, area.size());
    }
    p.end();
    painter.drawPixmap(area.topLeft(), frame);
}

void PersonaTicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The device's ratio, not the widget's: a render into a sharper image gets a sharp ground.
    p.drawPixmap(QPointF(0, 0), ground(p.paintEngine()->paintDevice()->devicePixelRatio()));
    paintMarquee(p, strip());
}

// What stands still, drawn once per size and hover: the rounded capsule, the portrait and the
// arrow's SVG cost many times more than moving the line.
const QPixmap& PersonaTicker::ground(qreal scale)
{
    const bool hovered = clockState.hover;
    const QSize pixels(qCeil(width() * scale), qCeil(height() * scale));
    // Size, ratio and hover are all that the drawing depends on here. Anything new drawn below
    // that can change must be added to this check or clear groundCache.
    if (groundCache.size() == pixels && groundCache.devicePixelRatio() == scale && groundHovered == hovered)
        return groundCache;
    groundHovered = hovered;
    groundCache = QPixmap(pixels);
    groundCache.setDevicePixelRatio(scale);
    groundCache.fill(Qt::transparent);
    QPainter p(&groundCache);
    p.setRenderHint(QPainter::Antialiasing);
    PillPainter::ground(p, rect(), QPen(white(0.06), 1), white(hovered ? 0.07 : 0.04));
    PersonaAvatar::paint(p, QRectF(kLead, (height() - kAvatar) / 2, kAvatar, kAvatar), true);
    const QRectF arrow(width() - kTrail - kArrow, (height() - kArrow) / 2, kArrow, kArrow);
    p.drawImage(arrow, Symbols::image(u"arrow.up.right"_symbol, kArrow, hovered ? Brand::lime : Brand::subtle, scale, 2.6));
    return groundCache;
}

void PersonaTicker::enterEvent(QEnterEvent* event)
{
    // The state is told first, as syncFrames reads its hover flag to stop the timer. The repaint
    // is asked for explicitly, since no tick will bring the hover colours once the timer has
    // stopped.
    clockState.pointerEntered(now());
    syncFrames();
    update();
    QAbstractButton::enterEvent(event);
}

void PersonaTicker::leaveEvent(QEvent* event)
{
    // The same order on the way out: the state first, so that syncFrames finds the hover over and
    // can start the timer again.
    clockState.pointerLeft(now());
    syncFrames();
    update();
    QAbstractButton::leaveEvent(event);
}

void PersonaTicker::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    // The constructor's takeLines ran while the ticker was still hidden, so this is where the
    // timer first gets going.
    syncFrames();
}

void PersonaTicker::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    // A hidden ticker stops its timer and wakes nothing; showing it again restarts the frames.
    syncFrames();
}
