/*
 * A sidebar row that keeps no selected state of its own. A press writes the row's item to the
 * shared DashboardSelection, and its change signal makes the rows restyle and repaint, comparing
 * their item with the selected one. Rows with a symbol and title are painted here in full, whereas
 * a row with a content widget paints just the background and passes font and colour on to that
 * widget.
 */
#include "SideRow.h"
#include "ui/Brand.h"
#include "ui/DashboardSelection.h"
#include "ui/Symbols.h"
#include "dashboard/views/SideLabelStyle.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

SideRow::SideRow(const SidebarItem& item, const QString& symbol, const QString& title, QWidget* parent)
    : QAbstractButton(parent), target(item), symbol(symbol), title(title)
{
    setUp();
}

SideRow::SideRow(const SidebarItem& item, QWidget* content, QWidget* parent)
    : QAbstractButton(parent), target(item), content(content)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(kPadX), int(kPadY), int(kPadX), int(kPadY));
    layout->addWidget(content);
    // The content covers most of the button and would otherwise take the presses meant for the
    // row.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Comes after the content is in place, since setUp styles it for the current selection.
    setUp();
}

void SideRow::setUp()
{
    setObjectName(QStringLiteral("sideRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { DashboardSelection::shared().setItem(target); });
    connect(&DashboardSelection::shared(), &DashboardSelection::changed, this, &SideRow::selectionChanged);
    selectionChanged();
}

bool SideRow::isSelected() const
{
    return DashboardSelection::shared().item() == target;
}

void SideRow::setTitle(const QString& value)
{
    if (title == value)
        return;
    title = value;
    // The size hint depends on the title, so the layout has to ask again.
    updateGeometry();
    update();
}

void SideRow::setCount(std::optional<int> value)
{
    // Normalised before the comparison, so going from nothing to 0 causes no repaint and the
    // drawing code never meets a count below 1.
    if (value && *value <= 0)
        value.reset();
    if (count == value)
        return;
    count = value;
    update();
}

void SideRow::setMark(const QString& symbol)
{
    // A mark takes the badge's place but leaves the count stored, so the badge returns once the
    // mark is cleared.
    if (mark == symbol)
        return;
    mark = symbol;
    update();
}

QString SideRow::visibleText() const
{
    if (content)
        return {};
    return count ? title + QLatin1Char(' ') + QString::number(*count) : title;
}

QFont SideRow::rowFont() const
{
    // The selected row's bolder text is wider, so measuring and drawing both have to use this
    // font.
    return Brand::font(13, isSelected() ? QFont::DemiBold : QFont::Normal);
}

QColor SideRow::rowColor() const
{
    return isSelected() ? Brand::text : Brand::muted;
}

void SideRow::selectionChanged()
{
    // The content draws its own text, so it gets the look through its font and palette. A repaint
    // of the row alone wouldn't change it.
    if (content) {
        content->setFont(rowFont());
        QPalette palette = content->palette();
        palette.setColor(QPalette::WindowText, rowColor());
        content->setPalette(palette);
    }
    update();
}

QSize SideRow::sizeHint() const
{
    if (content)
        return QAbstractButton::sizeHint().expandedTo(layout()->sizeHint());
    const QFontMetricsF metrics(rowFont());
    // With text 80 wide and 16 high this gives 20 + 18 + 9 + 80 = 127 by 12 + 16 = 28. The icon's
    // 14 is the least inner height.
    return {int(2 * kPadX + SideLabelStyle::kIconColumn + SideLabelStyle::kSpacing + metrics.horizontalAdvance(visibleText())),
            int(std::ceil(2 * kPadY + std::max<qreal>(metrics.height(), SideLabelStyle::kIconSize)))};
}

void SideRow::enterEvent(QEnterEvent* event)
{
    hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SideRow::leaveEvent(QEvent* event)
{
    hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SideRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isSelected();
    // Half a pixel inwards, the 1 wide outline falls on whole pixels and isn't cut off at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    if (selected || hover)
        painter.fillPath(shape, selected ? Brand::card : Brand::surface);
    if (selected) {
        painter.setPen(QPen(Brand::border, 1));
        painter.drawPath(shape);
        QPainterPath mark;
        // Starts at -1, so the widget's edge cuts the left side and 2 of its 3 units show. In a
        // row 30 high it runs from 7 to 23. This local path hides the member `mark` inside the
        // block.
        mark.addRoundedRect(QRectF(-1, height() / 2.0 - 8, 3, 16), 2, 2);
        painter.fillPath(mark, Brand::lime);
    }
    if (content)
        return;
    QRectF inside = QRectF(rect()).adjusted(kPadX, kPadY, -kPadX, -kPadY);
    paintTrailing(painter, inside);
    // The badge is placed in the full area first; then the right edge moves in, so that the title
    // is shortened before it reaches the badge.
    if (count || !mark.isEmpty())
        inside.setRight(inside.right() - badgeSize().width() - SideLabelStyle::kSpacing);
    SideLabelStyle::paint(painter, inside, symbol, elided(title, inside), selected, rowFont(), rowColor());
}

QFont SideRow::badgeFont()
{
    return Brand::mono(10.5, QFont::Bold);
}

QSizeF SideRow::badgeSize() const
{
    // Same precedence as in paintTrailing: mark, then count. The two must agree, or the title
    // would make room for the wrong thing.
    if (!mark.isEmpty())
        return {SideLabelStyle::kIconSize, SideLabelStyle::kIconSize};
    if (!count)
        return {};
    const QFontMetricsF metrics(badgeFont());
    return {metrics.horizontalAdvance(QString::number(*count)) + 12, metrics.height() + 2};
}

void SideRow::paintTrailing(QPainter& painter, const QRectF& inside) const
{
    const QSizeF size = badgeSize();
    const QRectF box(inside.right() - size.width(), inside.center().y() - size.height() / 2, size.width(), size.height());
    if (!mark.isEmpty()) {
        const QImage image = Symbols::image(mark, SideLabelStyle::kIconSize, Brand::lime, devicePixelRatioF());
        painter.drawImage(box, image);
        return;
    }
    if (!count)
        return;
    QPainterPath capsule;
    // A radius of half the height rounds the ends fully.
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, Brand::lime);
    painter.setPen(Brand::onLime);
    painter.setFont(badgeFont());
    painter.drawText(box, Qt::AlignCenter, QString::number(*count));
}

QString SideRow::elided(const QString& text, const QRectF& inside) const
{
    // The same room SideLabelStyle::paint leaves for the title, held at 0 in a very narrow row.
    const qreal room = inside.width() - SideLabelStyle::kIconColumn - SideLabelStyle::kSpacing;
    return QFontMetricsF(rowFont()).elidedText(text, Qt::ElideRight, std::max<qreal>(room, 0));
}
