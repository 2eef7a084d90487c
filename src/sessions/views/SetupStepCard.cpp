/*
 * Lays out a badge beside a column of title, text and an empty layout for the step's own controls,
 * then fills them from a SetupSteps::Step. `apply` can run again for each new state of the step,
 * and `paintEvent` draws the outline from the flag it stored.
 */
#include "SetupStepCard.h"
#include "SetupMark.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

SetupStepCard::SetupStepCard(QWidget* parent)
    : BrandCard(parent)
    , badge(new SetupMark(SetupMark::Shape::badge, 28, this))
    , title(BrandText::label(QString(), Brand::font(15, QFont::Bold), Brand::text, this))
    , text(BrandText::label(QString(), Brand::font(12.5), Brand::muted, this))
    , contentLayout(new QVBoxLayout)
{
    text->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    row->addWidget(badge, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(title);
    column->addWidget(text);
    contentLayout->setContentsMargins(0, 2, 0, 0);
    contentLayout->setSpacing(8);
    column->addLayout(contentLayout);
    row->addLayout(column, 1);
}

void SetupStepCard::apply(const SetupSteps::Step& step)
{
    badge->setNumber(step.number);
    badge->setDone(step.done);
    title->setText(step.title);
    text->setText(step.text);
    text->setToolTip(step.toolTip);
    // The labels and the badge repaint themselves, but the outline is drawn by the card, so a
    // change of the flag needs its own update.
    if (outlined != step.outlined) {
        outlined = step.outlined;
        update();
    }
}

void SetupStepCard::paintEvent(QPaintEvent* event)
{
    // The base painting comes first so that the outline ends up on top of it.
    BrandCard::paintEvent(event);
    if (!outlined)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor amber = Brand::amber;
    amber.setAlphaF(0.6);
    QPainterPath shape;
    // Half a pixel inwards puts the one pixel line fully inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.setPen(QPen(amber, 1));
    painter.drawPath(shape);
}
