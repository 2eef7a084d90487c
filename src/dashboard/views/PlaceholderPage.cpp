/*
 * Builds a centered page of symbol, title and one sentence for a destination that is not
 * available. The content is fixed at construction; the sentence comes from the static `notice`,
 * which can be used without a page.
 */
#include "PlaceholderPage.h"
#include "app/Brand.h"
#include "app/Symbols.h"
#include "app/views/BrandText.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("placeholderPage"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    // This stretch and the equal one at the end share the spare height and keep the content in the
    // middle.
    column->addStretch(1);
    auto* symbol = new QLabel;
    symbol->setPixmap(Symbols::icon(QStringLiteral("rectangle.dashed"), 34, Brand::subtle).pixmap(34, 34));
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol);
    auto* heading = BrandText::label(title, Brand::font(15, QFont::DemiBold), Brand::text);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    auto* line = BrandText::label(notice(title), Brand::font(12.5), BrandText::secondary());
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    column->addWidget(line);
    column->addStretch(1);
}

QString PlaceholderPage::notice(const QString& title)
{
    // The title goes in as it stands: "Kosten" gives „Kosten“ ist in dieser Version noch nicht
    // verfügbar.
    return QStringLiteral("„%1“ ist in dieser Version noch nicht verfügbar.").arg(title);
}
