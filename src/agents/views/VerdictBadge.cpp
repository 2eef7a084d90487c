/*
 * Pairs an icon with a word, both taken from the look that ReviewPresentation assigns to the
 * verdict. The constructor builds empty labels and leaves filling them to setReview, so first
 * display and later updates take the same path.
 */
#include "VerdictBadge.h"
#include "agents/ReviewPresentation.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "core/Text.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr qreal kFontSize = 10.5;
}

VerdictBadge::VerdictBadge(const AgentReview& review, QWidget* parent)
    : QWidget(parent), symbol(new QLabel(this)), word(BrandText::label({}, Brand::font(kFontSize, QFont::DemiBold), {}, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(symbol);
    row->addWidget(word);
    setReview(review);
}

void VerdictBadge::setReview(const AgentReview& review)
{
    const ReviewPresentation::Look look = ReviewPresentation::verdict(review.verdict);
    // Measured from the word's own font, so icon and text have equal height.
    const int size = word->fontMetrics().height();
    symbol->setPixmap(Symbols::icon(look.symbol, size, look.color).pixmap(size, size));
    word->setText(look.text);
    // The colour belongs to the verdict and must change together with the word and icon.
    BrandText::setColor(word, look.color);
    setToolTip(Text::verbatim(ReviewPresentation::tooltip(review)));
}

QString VerdictBadge::text() const
{
    return word->text();
}
