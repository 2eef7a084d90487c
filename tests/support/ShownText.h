#pragma once
#include <QString>
#include <QTextDocument>

// What a label, tooltip or message box in automatic format shows of `text`: markup rendered
// when Qt takes the text for rich text, else the text itself.
inline QString shownText(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}
