#include "WrappedLabel.h"

WrappedLabel::WrappedLabel(QWidget* parent)
    : QLabel(parent)
{
    setWordWrap(true);
}

WrappedLabel::Look WrappedLabel::look() const
{
    return {text(), font(), margin(), indent(), contentsMargins(), alignment(), minimumSize()};
}

int WrappedLabel::heightForWidth(int width) const
{
    constexpr qsizetype kMaxWidths = 16;
    Look now = look();
    if (!(now == asked) || heights.size() >= kMaxWidths) {
        asked = std::move(now);
        heights.clear();
    }
    const auto found = heights.constFind(width);
    if (found != heights.constEnd())
        return *found;
    return *heights.insert(width, QLabel::heightForWidth(width));
}
