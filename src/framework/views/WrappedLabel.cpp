/*
 * A plain-text label that remembers its size answers, so repeated layout passes need not wrap the
 * text again. The three size methods first call `dropStaleMeasures`, which compares the current
 * inputs with those last measured and empties all the caches on a difference.
 */
#include "WrappedLabel.h"
#include "ui/views/BrandText.h"

WrappedLabel::WrappedLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(font);
    BrandText::setColor(this, color);
}

WrappedLabel::Inputs WrappedLabel::inputs() const
{
    // A property that affects the size but is missing here would leave old sizes in use after it
    // changes.
    return {text(), font(), contentsMargins(), margin(), indent(), alignment(), sizePolicy()};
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
    const int height = QLabel::heightForWidth(width);
    heights.insert(width, height);
    return height;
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
