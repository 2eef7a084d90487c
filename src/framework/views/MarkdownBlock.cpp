#include "MarkdownBlock.h"
#include "app/Brand.h"
#include "app/views/BrandStyle.h"
#include "platform/DesktopOpener.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {
constexpr qreal kRowSpacing = 8;

QTextCharFormat textFormat(const QFont& font, const QColor& color)
{
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    return format;
}

// Characters that start inline Markdown; a line without them is shown as it stands.
bool hasInlineMarkup(const QString& text)
{
    for (const QChar c : text)
        if (c == u'*' || c == u'_' || c == u'`' || c == u'~' || c == u'[' || c == u'<' || c == u'&' || c == u'\\')
            return true;
    return false;
}

bool isLeadingSpace(QChar c)
{
    return c == u' ' || c == u'\t';
}

// A line that is nothing but three or more of "*", "-" or "_" (and blanks): a rule in Markdown.
bool isRule(const QString& text)
{
    const QChar mark = text[0];
    if (mark != u'*' && mark != u'-' && mark != u'_')
        return false;
    int count = 0;
    for (const QChar c : text) {
        if (c == mark)
            ++count;
        else if (!isLeadingSpace(c))
            return false;
    }
    return count >= 3;
}

// The text (without its leading blanks) with what would start a block escaped, so that only
// inline syntax takes effect: headings, quotes, list markers, rules and code fences.
QString escapedBlockStart(const QString& text)
{
    QString out = text;
    const QChar first = out[0];
    const bool spaceAfter = out.size() == 1 || isLeadingSpace(out[1]);
    qsizetype digits = 0;
    while (digits < out.size() && out[digits].isDigit())
        ++digits;
    if (digits > 0 && digits < out.size() && (out[digits] == u'.' || out[digits] == u')'))
        out.insert(digits, u'\\');
    else if (first == u'#' || first == u'>' || isRule(out) || ((first == u'-' || first == u'+' || first == u'*') && spaceAfter)
             || out.startsWith(QStringLiteral("```")) || out.startsWith(QStringLiteral("~~~")))
        out.prepend(u'\\');
    return out;
}

// One line of inline Markdown in the row's font: emphasis, strong, code, strikethrough and
// links keep their meaning, everything else takes `base`.
void insertInline(QTextCursor& cursor, const QString& text, const QTextCharFormat& base)
{
    if (!hasInlineMarkup(text)) {
        cursor.insertText(text, base);
        return;
    }
    // Leading blanks would make Markdown drop them or read code; they are shown as typed.
    qsizetype lead = 0;
    while (lead < text.size() && isLeadingSpace(text[lead]))
        ++lead;
    if (lead > 0)
        cursor.insertText(text.left(lead), base);
    if (lead == text.size())
        return;
    QTextDocument parsed;
    parsed.setMarkdown(escapedBlockStart(text.mid(lead)), QTextDocument::MarkdownNoHTML);
    bool firstBlock = true;
    for (QTextBlock block = parsed.begin(); block.isValid(); block = block.next()) {
        if (!firstBlock)
            cursor.insertText(QStringLiteral(" "), base);
        firstBlock = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat found = fragment.charFormat();
            QTextCharFormat format = base;
            QFont font = found.fontFixedPitch() ? Brand::mono(qMax(1, base.font().pixelSize() - 1), base.font().weight()) : base.font();
            if (found.fontWeight() > QFont::Normal)
                font.setWeight(QFont::Bold);
            font.setItalic(found.fontItalic());
            font.setStrikeOut(found.fontStrikeOut());
            format.setFont(font);
            if (found.isAnchor()) {
                format.setAnchor(true);
                format.setAnchorHref(found.anchorHref());
                format.setForeground(Brand::lime);
                format.setFontUnderline(true);
            }
            cursor.insertText(fragment.text(), format);
        }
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
