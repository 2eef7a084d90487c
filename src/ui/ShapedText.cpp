#include "ShapedText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <memory>

namespace {
// Labels come and go with the data; the stores start over once they are large.
constexpr qsizetype kMaxKept = 2048;

struct Key {
    QFont font;
    QString text;
    qreal width = 0;
    int flags = 0;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.text, key.width, key.flags);
}

template <typename Value, typename Make>
const Value& kept(QHash<Key, Value>& store, Key key, Make make)
{
    auto found = store.constFind(key);
    if (found != store.constEnd())
        return *found;
    if (store.size() >= kMaxKept)
        store.clear();
    return *store.insert(std::move(key), make());
}

// One line laid out as QPainter::drawText lays out a line that does not wrap.
std::shared_ptr<QTextLayout> lineOf(const QFont& font, const QString& text)
{
    auto layout = std::make_shared<QTextLayout>(text, font);
    layout->setCacheEnabled(true);
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    return layout;
}

// A line's height unrounded, as drawText stacks lines (QTextLine::height() rounds up).
qreal exactHeight(const QTextLine& line)
{
    return line.ascent() + line.descent();
}

// Lines wrapped at `width` and placed as QPainter::drawText places wrapped lines: each on
// whole pixels below the last, a leading apart.
std::shared_ptr<QTextLayout> wrappedLines(const QFont& font, const QString& text, qreal width)
{
    auto layout = std::make_shared<QTextLayout>(text, font);
    layout->setCacheEnabled(true);
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = -leading;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(std::max<qreal>(0, width));
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += exactHeight(line);
    }
    layout->endLayout();
    return layout;
}

// Text drawText treats specially (line breaks, length variants) is left to it.
bool plainLine(const QString& text)
{
    return !text.isEmpty() && !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0x9c));
}

// Wrapped text that drawText changes before laying it out (tabs, returns) or decorates is
// left to it.
bool plainWrapped(const QFont& font, const QString& text)
{
    return plainLine(text) && !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\r')) && !font.underline()
        && !font.overline() && !font.strikeOut();
}

// The lines of `text` wrapped at `width`, kept: measuring a card and drawing it share them.
const QTextLayout& keptWrapped(const QFont& font, const QString& text, qreal width)
{
    static QHash<Key, std::shared_ptr<QTextLayout>> wrapped;
    return *kept(wrapped, Key{font, text, width, Qt::TextWordWrap}, [&] { return wrappedLines(font, text, width); });
}
}

qreal ShapedText::width(const QFont& font, const QString& text)
{
    static QHash<Key, qreal> widths;
    return kept(widths, Key{font, text}, [&] { return QFontMetricsF(font).horizontalAdvance(text); });
}

qreal ShapedText::height(const QFont& font, const QString& text, qreal width, int flags)
{
    static QHash<Key, qreal> heights;
    return kept(heights, Key{font, text, width, flags},
                [&] { return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), flags, text).height(); });
}

void ShapedText::draw(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text)
{
    if (!plainLine(text)) {
        painter.drawText(box, int(alignment), text);
        return;
    }
    static QHash<Key, std::shared_ptr<QTextLayout>> lines;
    const QFont font = painter.font();
    const QTextLayout& layout = *kept(lines, Key{font, text}, [&] { return lineOf(font, text); });
    const QTextLine line = layout.lineAt(0);
    const qreal height = line.ascent() + line.descent();
    qreal x = 0;
    if (alignment & Qt::AlignRight)
        x = box.width() - line.horizontalAdvance();
    else if (alignment & Qt::AlignHCenter)
        x = (box.width() - line.horizontalAdvance()) / 2;
    qreal y = 0;
    if (alignment & Qt::AlignBottom)
        y = box.height() - height;
    else if (alignment & Qt::AlignVCenter)
        y = (box.height() - height) / 2;
    const QPointF at(box.x() + x, box.y() + y);
    // drawText clips a line that does not fit its box.
    const bool clip = !box.contains(QRectF(at, QSizeF(line.naturalTextWidth(), height)));
    if (clip) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    line.draw(&painter, at);
    if (clip)
        painter.restore();
}

qreal ShapedText::wrappedHeight(const QFont& font, const QString& text, qreal width)
{
    if (!plainWrapped(font, text))
        return height(font, text, width, Qt::TextWordWrap);
    const QTextLayout& layout = keptWrapped(font, text, width);
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    return last.y() + exactHeight(last);
}

void ShapedText::drawWrapped(QPainter& painter, const QRectF& box, const QString& text)
{
    const QFont font = painter.font();
    if (!plainWrapped(font, text) || painter.layoutDirection() != Qt::LeftToRight) {
        painter.drawText(box, Qt::TextWordWrap, text);
        return;
    }
    const QTextLayout& layout = keptWrapped(font, text, box.width());
    // drawText stops after the first line that reaches the box's bottom.
    int lines = 0;
    qreal width = 0, height = 0;
    while (lines < layout.lineCount() && (lines == 0 || height < box.height())) {
        const QTextLine line = layout.lineAt(lines++);
        width = std::max(width, line.naturalTextWidth());
        height = line.y() + exactHeight(line);
    }
    const bool clip = !box.contains(QRectF(box.topLeft(), QSizeF(width, height)));
    if (clip) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    for (int i = 0; i < lines; ++i)
        layout.lineAt(i).draw(&painter, box.topLeft());
    if (clip)
        painter.restore();
}
