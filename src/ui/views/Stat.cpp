/*
 * Shows two labels in a column and uses them as the only store of title and value, so the getters
 * read back what is on screen.
 */
#include "Stat.h"

#include "ui/Brand.h"
#include "ui/views/BrandText.h"

#include <QLabel>
#include <QVBoxLayout>

Stat::Stat(const QString& title, const QString& value, QWidget* parent)
    : QWidget(parent)
    , titleLabel(BrandText::label(title, Brand::font(11.5), Brand::secondary))
    , valueLabel(BrandText::label(value, Brand::font(13, QFont::DemiBold), Brand::text))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The labels were made without a parent; the column makes them children of this tile, which
    // deletes them with itself.
    column->addWidget(titleLabel);
    column->addWidget(valueLabel);
}

QString Stat::title() const
{
    return titleLabel->text();
}

QString Stat::value() const
{
    return valueLabel->text();
}

void Stat::setValue(const QString& value)
{
    valueLabel->setText(value);
}
