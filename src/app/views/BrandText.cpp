/*
 * Sets text colours through each widget's palette rather than a style sheet, and hands out
 * preconfigured labels and progress bars that belong to the given parent, or to the caller without
 * one.
 */
#include "BrandText.h"
#include "app/Brand.h"

#include <QLabel>
#include <QProgressBar>

QLabel* BrandText::label(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setColor(label, color);
    return label;
}

void BrandText::setColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    // Labels, input fields and buttons read their text colour from different roles, so all three
    // are set.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    widget->setPalette(palette);
}

QColor BrandText::secondary()
{
    return Brand::secondary;
}

QProgressBar* BrandText::busyIndicator(QWidget* parent)
{
    auto* busy = new QProgressBar(parent);
    // A range of 0 to 0 switches the bar to its endless busy animation.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(36, 6);
    return busy;
}
