/*
 * Draws a sidebar section's header and handles its folding. A press flips the open state, starts
 * the chevron's turn and then reports the new state through toggledOpen, while setOpen called from
 * outside does the same without a signal. The animation writes only `angle`, which paintEvent
 * reads, so the state is already final while the chevron is still turning.
 */
#include "SideHeader.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/PulseClock.h"
#include "dashboard/SidebarRules.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr qreal kPadX = 10;
constexpr qreal kPadTop = 14;
constexpr qreal kPadBottom = 6;
constexpr qreal kSpacing = 6;
constexpr qreal kChevron = 9;

// Shared by sizeHint and paintEvent; the count's position depends on measuring with the font that
// is drawn.
QFont titleFont()
{
    QFont font = Brand::mono(9.5, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    return font;
}

QFont countFont()
{
    return Brand::mono(9.5);
}

// The symbol points right at 0 degrees; 90 degrees clockwise points it down.
qreal openAngle(bool open)
{
    return open ? 90 : 0;
}
}

SideHeader::SideHeader(const QString& title, std::optional<bool> open, std::optional<int> count, QWidget* parent)
    : QAbstractButton(parent), title(title), open(open), count(count), angle(openAngle(open.value_or(false))),
      turn(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("sideHeader"));
    setCursor(Qt::PointingHandCursor);
    turn->setDuration(150);
    turn->setEasingCurve(QEasingCurve::OutCubic);
    connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        angle = value.toReal();
        update();
    });
    // `this->` is needed, as the constructor's parameter has the same name. The state changes
    // before the signal, so a receiver that answers with setOpen meets an equal value and ends
    // there.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (this->open)
            setOpen(!*this->open);
        if (this->open)
            emit toggledOpen(*this->open);
    });
    refresh();
}

void SideHeader::setOpen(bool value)
{
    // A fixed section stays fixed: a value can't make it collapsible.
    if (!open || *open == value)
        return;
    open = value;
    turnChevron();
    refresh();
}

void SideHeader::setCount(std::optional<int> value)
{
    count = value;
    refresh();
}

QString SideHeader::visibleText() const
{
    QString text = SidebarRules::headerTitle(title);
    if (SidebarRules::headerShowsCount(open, count))
        text += QLatin1Char(' ') + QString::number(*count);
    return text;
}

QSize SideHeader::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    // The count isn't measured, so a new count leaves the hint unchanged. A title 60 wide gives 20
    // + 60 + 24 + 9 + 20 = 133.
    const qreal width = 2 * kPadX + metrics.horizontalAdvance(SidebarRules::headerTitle(title)) + 4 * kSpacing + kChevron + 20;
    return {int(std::ceil(width)), int(std::ceil(kPadTop + metrics.height() + kPadBottom))};
}

void SideHeader::refresh()
{
    setEnabled(open.has_value());
    setToolTip(SidebarRules::headerToolTip(open));
    update();
}

void SideHeader::turnChevron()
{
    const qreal target = openAngle(open.value_or(false));
    // The new turn starts from the current angle, so a quick second press reverses the chevron
    // without a jump.
    turn->stop();
    // No repaint is asked for here, because setOpen calls refresh right after.
    if (!PulseClock::animated()) {
        angle = target;
        return;
    }
    turn->setStartValue(angle);
    turn->setEndValue(target);
    turn->start();
}

void SideHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF line(kPadX, kPadTop, width() - 2 * kPadX, height() - kPadTop - kPadBottom);
    painter.setPen(Brand::subtle);
    painter.setFont(titleFont());
    const QString upper = SidebarRules::headerTitle(title);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, upper);
    if (SidebarRules::headerShowsCount(open, count)) {
        const qreal left = line.left() + QFontMetricsF(titleFont()).horizontalAdvance(upper) + kSpacing;
        painter.setFont(countFont());
        painter.drawText(QRectF(left, line.top(), line.right() - left, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(*count));
    }
    if (!open)
        return;
    const QImage chevron = Symbols::image(u"chevron.right"_symbol, kChevron, Brand::subtle,
                                          devicePixelRatioF(), 2.5);
    // The origin moves to the chevron's centre so that it turns in place. This shifts all later
    // drawing, so the chevron comes last.
    painter.translate(line.right() - kChevron / 2, line.center().y());
    painter.rotate(angle);
    painter.drawImage(QPointF(-kChevron / 2, -kChevron / 2), chevron);
}
