#pragma once
#include "framework/MarkdownRows.h"

#include "framework/MarkdownInline.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextBrowser>
#include <QTextCharFormat>

class QTextCursor;

// A Markdown document of the catalogue or the framework as styled, selectable text: one
// read-only document built once per text, a block per row (MarkdownRows), so a selection runs
// across rows. Scrolls by itself; `padding` is the room around the text. Links open in the
// desktop's browser only when they are web or mail addresses.
class MarkdownBlock : public QTextBrowser {
    Q_OBJECT
public:
    explicit MarkdownBlock(const QString& md = {}, int padding = 20, QWidget* parent = nullptr);

    void setMd(const QString& md);
    const QString& md() const { return source; }

private:
    // The character formats of the row kinds, made once per document.
    struct Formats {
        Formats();
        // `base` (one of the members) with a span's styles; made once per kind of span.
        const QTextCharFormat& styled(const QTextCharFormat& base, const MarkdownSpan& span) const;

        QTextCharFormat paragraph, space, heading1, heading2, heading3, table, item, bullet, number;
        qreal bulletWidth;
        QFontMetricsF numberMetrics;

    private:
        mutable QHash<QPair<const QTextCharFormat*, int>, QTextCharFormat> styles;
    };
    static void addRow(QTextCursor& cursor, const MarkdownRow& row, const Formats& formats, bool first);
    static void insertInline(QTextCursor& cursor, const QString& text, const QTextCharFormat& base, const Formats& formats);

    QString source;
    int padding;
    // The document this view made last; the view's first one belongs to the view itself.
    QTextDocument* built = nullptr;
};
