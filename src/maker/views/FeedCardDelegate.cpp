/*
 * Every drawing and click on a card rests on one geometry: layout() turns an entry and a width
 * into rectangles relative to the card's top left corner, sizeHint() takes the row height from it,
 * paint() draws into it and editorEvent() tests clicks against it. The measuring helpers share
 * their fonts with the painting code, so a font or padding has to change for both at once. Whether
 * an entry is read comes from the store at paint time, and the clock decides what an event offers.
 */
#include "FeedCardDelegate.h"
#include "ui/PaintCache.h"
#include "FeedCardList.h"
#include "StatusPill.h"
#include "ui/Brand.h"
#include "ui/ShapedText.h"
#include "ui/Symbols.h"
#include "maker/FeedPageModel.h"
#include "maker/FeedStore.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kPad = 14, kSymbol = 32, kSpacing = 12, kColumnGap = 4, kMetaHeight = 16, kButtonHeight = 24;

QFont titleFont() { return Brand::font(14, QFont::DemiBold); }
QFont eventFont() { return Brand::font(12, QFont::DemiBold); }
QFont summaryFont() { return Brand::font(12); }
QFont buttonFont() { return Brand::font(11.5, QFont::DemiBold); }
QFont monoKanalFont()
{
    QFont font = Brand::mono(9.5, QFont::Medium);
    // The spacing widens the text, so the channel name has to be measured with this same font.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
}

// With `maxLines` above 0 the height is capped at that many line spacings: a text 75 high with a
// spacing of 15 and a limit of 3 gives 45. 0 means no limit.
qreal wrappedHeight(const QFont& font, const QString& text, qreal width, int maxLines = 0)
{
    // The list measures every card when it opens and again on each change of the feed; the
    // lines measured are the ones drawn.
    const qreal height = ShapedText::wrappedHeight(font, text, width);
    return maxLines > 0 ? std::min(height, QFontMetricsF(font).lineSpacing() * maxLines) : height;
}

// Adds 11 of padding on each side, so a label 70 wide gives a button 92 wide.
qreal buttonWidth(const QString& label)
{
    return ShapedText::width(buttonFont(), label) + 2 * 11;
}

// The card's rounded fill and outline and its symbol's tile.
void paintCardBackground(QPainter* p, const FeedCardDelegate::Layout& l, bool highlight)
{
    QColor lime = Brand::lime;
    lime.setAlphaF(0.7);
    p->setPen(QPen(highlight ? lime : Brand::border, 1));
    p->setBrush(Brand::card);
    // A stroke is centred on its path; half a pixel of inset keeps this one inside the card and on
    // whole pixels.
    p->drawRoundedRect(l.card.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    QColor tint = Brand::lime;
    tint.setAlphaF(0.1);
    p->setPen(Qt::NoPen);
    p->setBrush(tint);
    p->drawRoundedRect(l.symbol, 8, 8);
}

// Stroking the rounded outline costs more than the rest of a card. Cards lie on the page's
// background, so a picture drawn once on it gives the same pixels.
void drawCardBackground(QPainter* p, const FeedCardDelegate::Layout& l, bool highlight)
{
    // The meta object's address is unique to this class and keeps its entries apart from those of
    // other classes; the flag separates the two looks. Anything new that changes the look, beyond
    // the rectangle passed beside the key, has to join it.
    const PaintCache::Key key{quint64(&FeedCardDelegate::staticMetaObject), highlight};
    PaintCache::draw(*p, l.card.toAlignedRect(), key, [&l, highlight](QPainter& on) { paintCardBackground(&on, l, highlight); },
                     true, Brand::bg);
}

void drawButton(QPainter* p, const QRectF& rect, const QString& label, bool primary)
{
    p->setPen(primary ? Qt::NoPen : QPen(Brand::border, 1));
    p->setBrush(primary ? Brand::lime : Brand::card);
    p->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p->setFont(buttonFont());
    p->setPen(primary ? Brand::onLime : Brand::text);
    p->drawText(rect, Qt::AlignCenter, label);
}
}

FeedCardDelegate::FeedCardDelegate(FeedStore& store, Clock clock, QObject* parent)
    : QStyledItemDelegate(parent)
    , store(store)
    , clock(std::move(clock))
    , kanalFont(monoKanalFont())
    , actionFont(Brand::mono(10.5))
{
}

// The cast is unchecked, so the view's model must be a FeedCardList itself, not a proxy around
// one. The reference points into the model's list and holds until the next setItems().
const FeedItem& FeedCardDelegate::itemAt(const QModelIndex& index) const
{
    return static_cast<const FeedCardList*>(index.model())->item(index.row());
}

// Stacks the parts downwards with `y` as the running edge; an absent part adds neither height nor
// gap and keeps its null rectangle. At width 600 the text column starts at 14 + 32 + 12 = 58 and
// is 600 - 58 - 14 = 528 wide, the meta row covers 14 to 30 and the title starts at 34.
FeedCardDelegate::Layout FeedCardDelegate::layout(const FeedItem& item, qreal width) const
{
    Layout l;
    const QDateTime now = clock();
    l.symbol = QRectF(kPad, kPad, kSymbol, kSymbol);
    // The floor of 40 keeps the column's width positive in a very narrow view.
    const qreal left = kPad + kSymbol + kSpacing, columnWidth = std::max(40.0, width - left - kPad);
    qreal y = kPad;
    l.meta = QRectF(left, y, columnWidth, kMetaHeight);
    y += kMetaHeight + kColumnGap;
    l.title = QRectF(left, y, columnWidth, wrappedHeight(titleFont(), item.title, columnWidth));
    y += l.title.height();
    if (item.eventStart) {
        y += kColumnGap;
        l.eventDate = QRectF(left, y, columnWidth, QFontMetricsF(eventFont()).height());
        y += l.eventDate.height();
    }
    if (!item.summary.isEmpty()) {
        y += kColumnGap;
        l.summary = QRectF(left, y, columnWidth, wrappedHeight(summaryFont(), item.summary, columnWidth, 3));
        y += l.summary.height();
    }
    const auto action = FeedPageModel::eventAction(item, now);
    qreal x = left;
    if (action || item.download) {
        y += kColumnGap + 2;
        if (action) {
            // An action with a link gets a padded button; without one it is plain text in
            // actionFont, just as wide as its label. paint() makes the same distinction.
            l.eventButton = QRectF(x, y, action->link ? buttonWidth(action->label) : ShapedText::width(actionFont, action->label),
                                   kButtonHeight);
            x = l.eventButton.right() + 10;
        }
        if (item.download)
            l.download = QRectF(x, y, buttonWidth(QStringLiteral("Herunterladen")), kButtonHeight);
        y += kButtonHeight;
    }
    // A short text column must not cut the symbol's tile, so a card is at least 14 + 32 + 14 = 60
    // high.
    l.height = std::max(y, kPad + kSymbol) + kPad;
    l.card = QRectF(0, 0, width, l.height);
    return l;
}

QSize FeedCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const qreal width = option.rect.width() > 0 ? option.rect.width() : 600;
    // The row includes the gap below the card; rounding up keeps a fractional height from being
    // cut.
    return QSize(int(width), int(std::ceil(layout(itemAt(index), width).height + kGap)));
}

void FeedCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const FeedItem& item = itemAt(index);
    const QDateTime now = clock();
    const Layout l = layout(item, option.rect.width());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // From here on the painter works in the card's own coordinates, as layout() does.
    p->translate(option.rect.topLeft());
    drawCardBackground(p, l, FeedPageModel::isHighlighted(item, option.state & QStyle::State_MouseOver, now));
    const QImage symbol = Symbols::image(FeedPageModel::symbol(item.kanal), 16, Brand::lime, p->device()->devicePixelRatioF());
    p->drawImage(QRectF(l.symbol.center() - QPointF(8, 8), QSizeF(16, 16)), symbol);

    // Meta row: channel, status, version, unread dot … date on the right.
    qreal x = l.meta.left();
    const qreal mid = l.meta.center().y();
    p->setFont(kanalFont);
    p->setPen(Brand::subtle);
    const QString kanal = kanalTitel(item.kanal).toUpper();
    p->drawText(QRectF(x, l.meta.top(), 200, l.meta.height()), Qt::AlignLeft | Qt::AlignVCenter, kanal);
    // `x` moves on by the measured width, not by the 200 of the box drawn into, so the next part
    // follows 8 behind the text.
    x += ShapedText::width(kanalFont, kanal) + 8;
    if (const auto status = item.status(now))
        x += StatusPill::paint(p, QPointF(x, mid), *status) + 8;
    if (item.version) {
        const QString version = QStringLiteral("Version ") + *item.version;
        p->setFont(Brand::font(10.5, QFont::DemiBold));
        p->setPen(Brand::muted);
        p->drawText(QRectF(x, l.meta.top(), 200, l.meta.height()), Qt::AlignLeft | Qt::AlignVCenter, version);
        x += QFontMetricsF(p->font()).horizontalAdvance(version) + 8;
    }
    if (!store.isRead(item)) {
        p->setPen(Qt::NoPen);
        p->setBrush(Brand::lime);
        p->drawEllipse(QRectF(x, mid - 3.5, 7, 7));
    }
    p->setFont(Brand::font(10.5));
    p->setPen(Brand::subtle);
    p->drawText(l.meta, Qt::AlignRight | Qt::AlignVCenter, FeedPageModel::dateText(item.date));

    p->setFont(titleFont());
    p->setPen(Brand::text);
    ShapedText::drawWrapped(*p, l.title, item.title);
    if (item.eventStart) {
        p->setFont(eventFont());
        p->setPen(Brand::muted);
        p->drawText(l.eventDate, Qt::AlignLeft, FeedPageModel::eventDateText(*item.eventStart));
    }
    if (!item.summary.isEmpty()) {
        p->setFont(summaryFont());
        p->setPen(Brand::subtle);
        // The text is laid out with practically no height limit and clipped to the rectangle that
        // layout() capped at three lines. The inner save and restore confine the clip to the
        // summary.
        p->save();
        p->setClipRect(l.summary);
        ShapedText::drawWrapped(*p, QRectF(l.summary.topLeft(), QSizeF(l.summary.width(), 1e6)), item.summary);
        p->restore();
    }
    if (const auto action = FeedPageModel::eventAction(item, now)) {
        if (action->link) {
            drawButton(p, l.eventButton, action->label, true);
        } else {
            p->setFont(actionFont);
            p->setPen(Brand::subtle);
            p->drawText(l.eventButton, Qt::AlignLeft | Qt::AlignVCenter, action->label);
        }
    }
    if (item.download)
        drawButton(p, l.download, QStringLiteral("Herunterladen"), false);
    p->restore();
}

bool FeedCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    // A copy, unlike in paint(): if opening the entry leads to setItems(), a reference into the
    // model's list would dangle.
    const FeedItem item = itemAt(index);
    const Layout l = layout(item, option.rect.width());
    const QPointF at = static_cast<QMouseEvent*>(event)->position() - option.rect.topLeft();
    // The lowest part of the row is the gap between cards, and a click there opens nothing.
    if (!l.card.contains(at))
        return false;
    const auto action = FeedPageModel::eventAction(item, clock());
    if (action && action->link && l.eventButton.contains(at))
        store.open(item, action->link);
    else if (item.download && l.download.contains(at))
        store.open(item, item.download);
    else
        store.open(item);
    return true;
}
