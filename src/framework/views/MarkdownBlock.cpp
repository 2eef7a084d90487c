#include "MarkdownBlock.h"
#include "app/Brand.h"
#include "framework/MarkdownInline.h"
#include "platform/DesktopOpener.h"

#include <QFontMetricsF>
#include <QTextDocument>

namespace {
constexpr qreal kRowSpacing = 8;

QTextCharFormat textFormat(const QFont& font, const QColor& color)
{
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    return format;
}

// One line of inline Markdown in the row's font: emphasis, strong, code, strikethrough and
// links keep their meaning, everything else takes `base`.
void insertInline(QTextCursor& cursor, const QString& text, const QTextCharFormat& base)
{
    for (const MarkdownSpan& span : MarkdownInline::spans(text)) {
        QTextCharFormat format = base;
        QFont font = span.code ? Brand::mono(qMax(1, base.font().pixelSize() - 1), base.font().weight()) : base.font();
        if (span.strong)
            font.setWeight(QFont::Bold);
        font.setItalic(span.emphasis);
        font.setStrikeOut(span.strike);
        format.setFont(font);
        if (!span.link.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(span.link);
            format.setForeground(Brand::lime);
            format.setFontUnderline(true);
        }
        cursor.insertText(span.text, format);
    }
}
}

MarkdownBlock::MarkdownBlock(const QString& md, int padding, QWidget* parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; border: none; }"));
    document()->setDocumentMargin(padding);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (MarkdownRows::mayOpen(url))
            DesktopOpener::open(url);
    });
    setMd(md);
}

void MarkdownBlock::setMd(const QString& md)
{
    source = md;
    QTextDocument* doc = document();
    doc->clear();
    doc->setDefaultFont(Brand::font(12.5));
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    bool first = true;
    for (const MarkdownRow& row : MarkdownRows::rows(md)) {
        addRow(cursor, row, first);
        first = false;
    }
    cursor.endEditBlock();
}

void MarkdownBlock::addRow(QTextCursor& cursor, const MarkdownRow& row, bool first)
{
    using Kind = MarkdownRow::Kind;
    QTextBlockFormat block;
    block.setBottomMargin(kRowSpacing);
    QTextCharFormat base = textFormat(Brand::font(12.5), Brand::muted);
    switch (row.kind) {
    case Kind::space:
        block.setLineHeight(2, QTextBlockFormat::FixedHeight);
        base = textFormat(Brand::font(1), Brand::muted);
        break;
    case Kind::heading1:
        base = textFormat(Brand::font(20, QFont::Black), Brand::text);
        break;
    case Kind::heading2:
        block.setTopMargin(8);
        base = textFormat(Brand::font(15.5, QFont::Bold), Brand::text);
        break;
    case Kind::heading3:
        base = textFormat(Brand::font(13.5, QFont::Bold), Brand::text);
        break;
    case Kind::table:
        base = textFormat(Brand::mono(11), Brand::muted);
        break;
    case Kind::bullet:
    case Kind::numbered:
        base = textFormat(Brand::font(12.5), Brand::text);
        break;
    case Kind::paragraph:
        break;
    }
    // A bullet or number hangs in front of its text, so wrapped lines start under the text.
    const bool marked = row.kind == Kind::bullet || row.kind == Kind::numbered;
    const QString marker = (row.kind == Kind::bullet ? QStringLiteral("•") : row.number) + QChar(0x2002);
    const QTextCharFormat markerFormat = row.kind == Kind::bullet ? textFormat(Brand::font(12.5), Brand::lime)
                                                                   : textFormat(Brand::mono(11.5, QFont::Bold), Brand::lime);
    if (marked) {
        const qreal hang = QFontMetricsF(markerFormat.font()).horizontalAdvance(marker);
        block.setLeftMargin(hang);
        block.setTextIndent(-hang);
    }
    if (first)
        cursor.setBlockFormat(block);
    else
        cursor.insertBlock(block);
    cursor.setBlockCharFormat(base);
    switch (row.kind) {
    case Kind::space:
        cursor.insertText(QString(), base);
        break;
    case Kind::table:
        cursor.insertText(row.text, base);
        break;
    case Kind::bullet:
    case Kind::numbered:
        cursor.insertText(marker, markerFormat);
        insertInline(cursor, row.text, base);
        break;
    default:
        insertInline(cursor, row.text, base);
        break;
    }
}
