#include "DashboardView.h"
#include "app/Brand.h"
#include "app/views/BrandWordmark.h"

#include <QPainter>
#include <QVBoxLayout>

DashboardView::DashboardView(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new BrandWordmark(40, true), 0, Qt::AlignCenter);
}

void DashboardView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Brand::bg);
}
