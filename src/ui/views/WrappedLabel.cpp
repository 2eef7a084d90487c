/*
 * Answers layout questions from kept results and asks QLabel only when one is missing. Every
 * measure first compares the label's present inputs with those the results were made for, and
 * drops all of them on a difference, so no setter has to announce a change.
 */
#include "WrappedLabel.h"

namespace {
// A label resized again and again keeps only its latest widths.
constexpr qsizetype kMaxWidths = 16;
}

WrappedLabel::WrappedLabel(QWidget* parent)
    : QLabel(parent)
{
    setWordWrap(true);
}

WrappedLabel::Inputs WrappedLabel::inputs() const
{
    return {text(), font(), contentsMargins(), margin(), indent(), alignment(), sizePolicy(), QLabel::minimumSize()};
}

void WrappedLabel::dropStaleMeasures() const
{
    Inputs now = inputs();
    if (now == measured)
        return;
    measured = std::move(now);
    heights.clear();
    hint.reset();
    minimum.reset();
}

int WrappedLabel::heightForWidth(int width) const
{
    dropStaleMeasures();
    if (const auto kept = heights.constFind(width); kept != heights.constEnd())
        return *kept;
    // The 17th different width empties the whole table and starts it again with itself; no order
    // of use is tracked.
    if (heights.size() >= kMaxWidths)
        heights.clear();
    return *heights.insert(width, QLabel::heightForWidth(width));
}

QSize WrappedLabel::sizeHint() const
{
    dropStaleMeasures();
    if (!hint)
        hint = QLabel::sizeHint();
    return *hint;
}

QSize WrappedLabel::minimumSizeHint() const
{
    dropStaleMeasures();
    if (!minimum)
        minimum = QLabel::minimumSizeHint();
    return *minimum;
}
