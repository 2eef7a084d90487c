/*
 * Keeps the full text apart from the shortened one QLabel shows, and cuts it anew whenever the
 * text, the mode or the label's size changes. The size hints measure the full text, so a shortened
 * label can grow back when it gets more room.
 */
#include "OneLineLabel.h"

#include <QFontMetrics>

OneLineLabel::OneLineLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void OneLineLabel::setFullText(const QString& text)
{
    // One line: line breaks of outside texts read as blanks.
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (flat == full)
        return;
    full = flat;
    updateGeometry();
    elide();
}

void OneLineLabel::setElideMode(Qt::TextElideMode elideMode)
{
    mode = elideMode;
    elide();
}

QSize OneLineLabel::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

QSize OneLineLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(full) + 1, fontMetrics().height()};
}

void OneLineLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void OneLineLabel::elide()
{
    // Margins wider than the label would give a negative width, so the room stops at 0.
    setText(fontMetrics().elidedText(full, mode, std::max(0, contentsRect().width())));
}
