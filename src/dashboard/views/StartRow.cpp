/*
 * Lays out a fixed-width icon, a stretching pair of labels and whatever addTrailing() appends,
 * over a rounded, translucent card. Texts start empty, so a new row needs setTexts() before it
 * says anything.
 */
#include "StartRow.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr qreal kRadius = 9;
}

StartRow::StartRow(const QString& symbol, const QColor& color, QWidget* parent)
    : QWidget(parent), titleLabel(BrandText::label(QString(), Brand::font(13, QFont::Medium), Brand::text)),
      subtitleLabel(BrandText::label(QString(), Brand::font(11.5), BrandText::secondary())), row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("startRow"));
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    auto* icon = new QLabel;
    icon->setFixedWidth(20);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(Symbols::icon(symbol, 15, color).pixmap(15, 15));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    titleLabel->setObjectName(QStringLiteral("rowTitle"));
    subtitleLabel->setObjectName(QStringLiteral("rowSubtitle"));
    for (QLabel* label : {titleLabel, subtitleLabel}) {
        // Ignored lets a label shrink below its text width, so a long title is cut off instead of
        // widening the row or pushing the trailing buttons out.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
}

void StartRow::setTexts(const QString& title, const QString& subtitle)
{
    titleLabel->setText(title);
    subtitleLabel->setText(subtitle);
}

QString StartRow::title() const
{
    return titleLabel->text();
}

QString StartRow::subtitle() const
{
    return subtitleLabel->text();
}

// Goes after the text column, whose stretch of 1 takes the spare width, so widgets end up at the
// right edge in call order. The layout makes the row their parent.
void StartRow::addTrailing(QWidget* widget)
{
    row->addWidget(widget);
}

void StartRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    // A copy, so the alpha does not leak into the shared Brand::card.
    QColor fill = Brand::card;
    fill.setAlphaF(0.6f);
    painter.fillPath(shape, fill);
}
