/*
 * Paints one template card straight onto the view's painter, with no child widgets. The view calls
 * `paint`, which fetches the template from the VorlagenModel and hands it to `paintCard`; that
 * lays down a cached ground pixmap, stacks the text blocks from the top and pins the niche line to
 * the bottom. Two static caches shared by all cards carry the speed: one pixmap per hover state
 * and up to 1000 wrapped texts. `cellHeight` adds up the same fonts, line limits and spacings that
 * the painting uses, so the two have to change together.
 */
#include "VorlageCard.h"
#include "ui/Brand.h"
#include "framework/VorlagenModel.h"

#include <QCache>
#include <QPaintEngine>
#include <QPainter>
#include <QStaticText>
#include <QTextLayout>

namespace {
constexpr qreal kPad = 14, kSpacing = 8, kLift = 2, kMinHeight = 150;
// `cellHeight` reserves this many lines and `paintCard` cuts the texts at them, which keeps the
// longest texts above the niche line.
constexpr int kTitleLines = 2, kKurzLines = 3, kSeitenLines = 2;

QFont labelFont()
{
    QFont font = Brand::mono(9.5, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
}
QFont titleFont() { return Brand::font(15, QFont::Bold); }
QFont kurzFont() { return Brand::font(12); }
QFont smallFont() { return Brand::font(10.5); }

qreal lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

// The card's rounded ground and outline, drawn once per size: filling a rounded shape with
// antialiasing cost more than the rest of a card.
const QPixmap& ground(const QSizeF& size, bool hover, qreal scale)
{
    // One slot per state holds only the last size and ratio. Equal cells hit it every time; two
    // sizes painted in turn would redraw it at each switch.
    static QPixmap kept[2]; // at rest, under the pointer
    QPixmap& pixmap = kept[hover ? 1 : 0];
    // Device pixels, rounded up so that a fraction is not cropped: 250.5 wide at ratio 1.5 is
    // 375.75 and gives 376.
    const QSize pixels(qCeil(size.width() * scale), qCeil(size.height() * scale));
    if (pixmap.size() == pixels && pixmap.devicePixelRatio() == scale)
        return pixmap;
    pixmap = QPixmap(pixels);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QColor outline = Brand::lime;
    outline.setAlphaF(0.7f);
    p.setPen(QPen(hover ? outline : Brand::border, 1));
    p.setBrush(Brand::card);
    // A one-pixel pen is centred on its path, so without the half-pixel inset the outer half of
    // the outline would fall off the pixmap.
    p.drawRoundedRect(QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    return pixmap;
}

// `text` wrapped into at most `maxLines` lines of `width`, the last one elided, ready to draw.
// Kept by text, font and width: laying the lines out was most of a card's paint, and every
// keystroke in the search repaints every card in sight.
const QList<QStaticText>& linesOf(const QString& text, const QFont& font, qreal width, int maxLines)
{
    static QCache<QString, QList<QStaticText>> kept(1000);
    // Width and line limit belong to the key because the same text breaks differently under each;
    // the separator keeps neighbouring parts from running together.
    const QString key = text + QChar(0x1f) + font.key() + QChar(0x1f) + QString::number(width) + QChar(0x1f)
        + QString::number(maxLines);
    if (const QList<QStaticText>* lines = kept.object(key))
        return *lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList texts;
    while (texts.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const bool last = texts.size() == maxLines - 1;
        // The last line takes all the remaining text, not just its own share, so that eliding has
        // something to cut. With a limit of 2 and a text of four lines, the second entry holds
        // lines two to four and is shortened to one line with an ellipsis.
        texts << (last ? text.mid(line.textStart()) : text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    const QFontMetricsF metrics(font);
    auto* lines = new QList<QStaticText>;
    for (const QString& line : std::as_const(texts)) {
        QStaticText shown(metrics.elidedText(line.trimmed(), Qt::ElideRight, width));
        // Without this QStaticText guesses the format, and a text with angle brackets could be
        // read as markup.
        shown.setTextFormat(Qt::PlainText);
        shown.prepare(QTransform(), font);
        lines->append(shown);
    }
    // The cache takes ownership. An entry costs 1 of 1000, so this insert cannot drop it and the
    // returned reference holds until a later insert evicts it; callers use it up before asking for
    // other lines.
    kept.insert(key, lines);
    return *lines;
}

// Draws `text` as `linesOf` breaks it; the height drawn.
qreal drawLines(QPainter& painter, const QString& text, const QFont& font, const QColor& color, const QPointF& at,
                qreal width, int maxLines)
{
    const qreal height = QFontMetricsF(font).height();
    painter.setFont(font);
    painter.setPen(color);
    qreal y = at.y();
    for (const QStaticText& line : linesOf(text, font, width, maxLines)) {
        painter.drawStaticText(QPointF(at.x(), y), line);
        y += height;
    }
    return y - at.y();
}
}

int VorlageCard::cellHeight()
{
    // The four spacings are the three `paintCard` adds between blocks and one above the niche
    // line. Content of 120 plus 28 padding is 148, which is raised to 150 and gives 162 with the
    // gap.
    const qreal content = lineHeight(labelFont()) + kTitleLines * lineHeight(titleFont()) + kKurzLines * lineHeight(kurzFont())
        + kSeitenLines * lineHeight(smallFont()) + lineHeight(smallFont()) + 4 * kSpacing;
    return int(std::ceil(qMax(kMinHeight, content + 2 * kPad))) + kGap;
}

void VorlageCard::paintCard(QPainter& p, const QRectF& cell, const PremiumStore::Vorlage& vorlage, bool hover)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The lift of 2 stays within the half gap of 6 that `paint` leaves around the card, so a
    // raised card does not leave its cell.
    const QRectF box = cell.translated(0, hover ? -kLift : 0).adjusted(0.5, 0.5, -0.5, -0.5);
    // The device's ratio, not the widget's: a render into a sharper image gets a sharp card.
    p.drawPixmap(box.topLeft() - QPointF(0.5, 0.5), ground(cell.size(), hover, p.paintEngine()->paintDevice()->devicePixelRatio()));

    const qreal width = box.width() - 2 * kPad;
    QPointF at(box.left() + kPad, box.top() + kPad);
    at.ry() += drawLines(p, VorlagenModel::cardLabel(vorlage), labelFont(), Brand::lime, at, width, 1) + kSpacing;
    at.ry() += drawLines(p, vorlage.titel, titleFont(), Brand::text, at, width, kTitleLines) + kSpacing;
    at.ry() += drawLines(p, vorlage.kurz, kurzFont(), Brand::subtle, at, width, kKurzLines) + kSpacing;
    if (const auto seiten = VorlagenModel::seitenLine(vorlage))
        drawLines(p, *seiten, smallFont(), Brand::muted, at, width, kSeitenLines);
    // Measured from the bottom edge, so the niche line stays put when the texts above are short or
    // the page plan is absent.
    const QPointF bottom(box.left() + kPad, box.bottom() - kPad - lineHeight(smallFont()));
    drawLines(p, vorlage.nische, smallFont(), Brand::muted, bottom, width, 1);
    p.restore();
}

void VorlageCard::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row is used directly on this model. With a proxy model in between, the cast would give
    // null and the card would stay blank.
    const auto* model = qobject_cast<const VorlagenModel*>(index.model());
    if (!model)
        return;
    const QRectF cell = QRectF(option.rect).adjusted(kGap / 2.0, kGap / 2.0, -kGap / 2.0, -kGap / 2.0);
    paintCard(*painter, cell, model->vorlage(index.row()), option.state.testFlag(QStyle::State_MouseOver));
}

QSize VorlageCard::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // A view may ask before it has given the option a width; the fallback is then the narrowest
    // column with its gap, 250 + 12 = 262.
    return QSize(option.rect.width() > 0 ? option.rect.width() : kMinColumn + kGap, cellHeight());
}
