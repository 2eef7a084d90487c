/*
 * Stacks a heading over a wrapping line of text, with one flag choosing font sizes, weights and
 * the lower line's colour. Nothing is kept after construction; the object names are how the two
 * labels can be found again.
 */
#include "PageTitle.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"

#include <QLabel>
#include <QVBoxLayout>

PageTitle::PageTitle(const QString& title, const QString& subtitle, Look look, QWidget* parent)
    : QWidget(parent)
{
    const bool welcoming = look == Look::welcoming;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Made without a parent: adding it to the column, which is installed on this widget, makes it
    // a child.
    QLabel* heading = BrandText::label(title, welcoming ? Brand::font(26, QFont::ExtraBold) : Brand::font(22, QFont::Black),
                                       Brand::text);
    heading->setObjectName(QStringLiteral("pageTitle"));
    column->addWidget(heading);
    QLabel* line = BrandText::label(subtitle, welcoming ? Brand::font(13.5) : Brand::font(12),
                                    welcoming ? BrandText::secondary() : Brand::subtle);
    line->setObjectName(QStringLiteral("pageSubtitle"));
    line->setWordWrap(true);
    column->addWidget(line);
}
