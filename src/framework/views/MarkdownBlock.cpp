#include "MarkdownBlock.h"
#include "ui/Brand.h"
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
}

// One line of inline Markdown in the row's font: emphasis, strong, code, strikethrough and
// links keep their meaning, everything else takes `base`.
void MarkdownBlock::insertInline(QTextCursor& cursor, const QString& text, const QTextCharFormat& base, const Formats& formats)
{
    for (const MarkdownSpan& span : MarkdownInline::spans(text)) {
        if (span.link.isEmpty()) {
            cursor.insertText(span.text, formats.styled(base, span));
            continue;
        }
        QTextCharFormat format = formats.styled(base, span);
        format.setAnchor(true);
        format.setAnchorHref(span.link);
        format.setForeground(Brand::lime);
        format.setFontUnderline(true);
        cursor.insertText(span.text, format);
    }
}

MarkdownBlock::MarkdownBlock(const QString& md, int padding, QWidget* parent)
    : QTextBrowser(parent)
    , padding(padding)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; border: none; }"));
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (MarkdownRows::mayOpen(url))
            DesktopOpener::open(url);
    });
    setMd(md);
}

void MarkdownBlock::setMd(const QString& md)
{
    source = md;
    // Built apart and without undo, then shown at once: far quicker than editing the shown one.
    auto* doc = new QTextDocument(this);
    doc->setUndoRedoEnabled(false);
    doc->setDocumentMargin(padding);
    doc->setDefaultFont(Brand::font(12.5));
    const Formats formats;
    QTextCursor cursor(doc);
    // One edit block: otherwise every insert lays its paragraph out again to place the cursor.
    cursor.beginEditBlock();
    bool first = true;
    for (const MarkdownRow& row : MarkdownRows::rows(md)) {
        addRow(cursor, row, formats, first);
        first = false;
    }
    cursor.endEditBlock();
    // A null page size spares the layout the view would make without a width: setDocument
    // lays the text out again at the view's width straight after.
    doc->setPageSize(QSizeF(0, 0));
    QTextDocument* previous = built;
    setDocument(doc);
    built = doc;
    delete previous;
}

MarkdownBlock::Formats::Formats()
    : paragraph(textFormat(Brand::font(12.5), Brand::muted))
    , space(textFormat(Brand::font(1), Brand::muted))
    , heading1(textFormat(Brand::font(20, QFont::Black), Brand::text))
    , heading2(textFormat(Brand::font(15.5, QFont::Bold), Brand::text))
    , heading3(textFormat(Brand::font(13.5, QFont::Bold), Brand::text))
    , table(textFormat(Brand::mono(11), Brand::muted))
    , item(textFormat(Brand::font(12.5), Brand::text))
    , bullet(textFormat(Brand::font(12.5), Brand::lime))
    , number(textFormat(Brand::mono(11.5, QFont::Bold), Brand::lime))
    , bulletWidth(QFontMetricsF(bullet.font()).horizontalAdvance(QStringLiteral("•") + QChar(0x2002)))
    , numberMetrics(number.font())
{
}

const QTextCharFormat& MarkdownBlock::Formats::styled(const QTextCharFormat& base, const MarkdownSpan& span) const
{
    const int kind = int(span.strong) | int(span.emphasis) << 1 | int(span.code) << 2 | int(span.strike) << 3;
    const auto key = qMakePair(&base, kind);
    if (const auto kept = styles.constFind(key); kept != styles.constEnd())
        return *kept;
    QTextCharFormat format = base;
    QFont font = span.code ? Brand::mono(qMax(1, base.font().pixelSize() - 1), base.font().weight()) : base.font();
    if (span.strong)
        font.setWeight(QFont::Bold);
    font.setItalic(span.emphasis);
    font.setStrikeOut(span.strike);
    format.setFont(font);
    return *styles.insert(key, format);
}

void MarkdownBlock::addRow(QTextCursor& cursor, const MarkdownRow& row, const Formats& formats, bool first)
{
    using Kind = MarkdownRow::Kind;
    QTextBlockFormat block;
    block.setBottomMargin(kRowSpacing);
    const QTextCharFormat* chosen = &formats.paragraph;
    switch (row.kind) {
    case Kind::space:
        block.setLineHeight(2, QTextBlockFormat::FixedHeight);
        chosen = &formats.space;
        break;
    case Kind::heading1:
        chosen = &formats.heading1;
        break;
    case Kind::heading2:
        block.setTopMargin(8);
        chosen = &formats.heading2;
        break;
    case Kind::heading3:
        chosen = &formats.heading3;
        break;
    case Kind::table:
        chosen = &formats.table;
        break;
    case Kind::bullet:
    case Kind::numbered:
        chosen = &formats.item;
        break;
    case Kind::paragraph:
        break;
    }
    const QTextCharFormat& base = *chosen;
    // A bullet or number hangs in front of its text, so wrapped lines start under the text.
    const bool bullet = row.kind == Kind::bullet;
    const bool marked = bullet || row.kind == Kind::numbered;
    const QString marker = (bullet ? QStringLiteral("•") : row.number) + QChar(0x2002);
    const QTextCharFormat& markerFormat = bullet ? formats.bullet : formats.number;
    if (marked) {
        const qreal hang = bullet ? formats.bulletWidth : formats.numberMetrics.horizontalAdvance(marker);
        block.setLeftMargin(hang);
        block.setTextIndent(-hang);
    }
    if (first) {
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(base);
    } else
        cursor.insertBlock(block, base);
    // A carriage return stays in the row but would start a block of its own here.
    const QString text = QString(row.text).remove(u'\r');
    if (row.kind == Kind::table)
        cursor.insertText(text, base);
    else if (marked) {
        cursor.insertText(marker, markerFormat);
        insertInline(cursor, text, base, formats);
    } else if (row.kind != Kind::space)
        insertInline(cursor, text, base, formats);
}
