#include "PersonaWelcome.h"
#include "app/Brand.h"
#include "app/views/BrandText.h"

#include <QLabel>
#include <QVBoxLayout>

PersonaWelcome::PersonaWelcome(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("personaWelcome"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addStretch();
    auto* title = BrandText::label(QStringLiteral("Bereit, wenn du es bist."), Brand::font(15, QFont::DemiBold), Brand::text);
    auto* line = BrandText::label(QStringLiteral("Keine aktive Claude-Sitzung"), Brand::font(12), BrandText::secondary());
    for (auto* label : {title, line}) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    column->addStretch();
}
