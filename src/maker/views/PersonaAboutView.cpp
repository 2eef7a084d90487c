#include "PersonaAboutView.h"
#include "app/Brand.h"
#include "app/views/BrandWordmark.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

PersonaAboutView::PersonaAboutView(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(new BrandWordmark(32, true), 0, Qt::AlignCenter);
    auto* version = new QLabel(QStringLiteral("Version ") + Brand::version());
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    layout->addStretch();
}

void PersonaAboutView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Brand::bg);
}
