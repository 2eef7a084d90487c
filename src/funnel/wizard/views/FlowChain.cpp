/*
 * Draws a funnel's pages as capsules in a wrapping layout. setPages() throws the old rows away and
 * builds new ones: FlowChainModel::chips() turns the pages into titles, colours and arrow flags,
 * and chipRow() makes one layout item of each. The constructor takes the same path, so there is no
 * separate first fill.
 */
#include "FlowChain.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "funnel/wizard/FlowChainModel.h"
#include "ui/views/FlowLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kPadX = 7;
constexpr qreal kPadY = 3;
constexpr int kArrow = 10;

// One page title on a capsule.
class Chip : public QWidget {
public:
    Chip(const FlowChainModel::Chip& chip, QWidget* parent) : QWidget(parent), chip(chip)
    {
        setObjectName(QStringLiteral("flowChip"));
        setFont(Brand::font(10.5, QFont::DemiBold));
        setAccessibleName(chip.title);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return QSize(int(std::ceil(metrics.horizontalAdvance(chip.title) + 2 * kPadX)),
                     int(std::ceil(metrics.height() + 2 * kPadY)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        // Half the height as radius turns both ends into half circles at whatever height the font
        // gives.
        const qreal radius = height() / 2.0;
        capsule.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(capsule, chip.fill);
        painter.setPen(chip.text);
        painter.drawText(rect(), Qt::AlignCenter, chip.title);
    }

private:
    FlowChainModel::Chip chip;
};

// Returns a row without a parent; setPages() hands it to the flow layout. Chip and arrow are
// children of the row, so deleting the row frees both.
QWidget* chipRow(const FlowChainModel::Chip& chip)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(int(FlowChain::kSpacing));
    line->addWidget(new Chip(chip, row), 0, Qt::AlignVCenter);
    if (chip.arrow) {
        auto* arrow = new QLabel(row);
        arrow->setObjectName(QStringLiteral("flowArrow"));
        arrow->setPixmap(Symbols::icon(u"arrow.right"_symbol, kArrow, Brand::subtle).pixmap(kArrow, kArrow));
        line->addWidget(arrow, 0, Qt::AlignVCenter);
    }
    return row;
}
}

FlowChain::FlowChain(const QList<FunnelConfig::Page>& pages, QWidget* parent)
    : QWidget(parent), layout(new FlowLayout(kSpacing, this))
{
    setPages(pages);
}

void FlowChain::setPages(const QList<FunnelConfig::Page>& pages)
{
    // takeAt() gives null once the layout is empty, which ends the loop. A layout item does not
    // own its widget, so both are deleted, the widget first because it is reached through the
    // item.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const FlowChainModel::Chip& chip : FlowChainModel::chips(pages))
        layout->addWidget(chipRow(chip));
}
