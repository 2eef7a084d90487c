/*
 * Creates layouts and widgets without a parent, so the caller must install them in one that takes
 * ownership.
 */
#include "BareLayout.h"

#include <QVBoxLayout>
#include <QWidget>

QVBoxLayout* BareLayout::bareColumn(int spacing)
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

QWidget* BareLayout::holding(QLayout* layout)
{
    auto* box = new QWidget;
    box->setLayout(layout);
    return box;
}
