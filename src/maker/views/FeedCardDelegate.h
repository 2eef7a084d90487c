#pragma once
#include "maker/FeedItem.h"

#include <QStyledItemDelegate>
#include <functional>

class FeedStore;

// Paints one feed entry as a card (channel symbol, meta row, title, event date, summary,
// event and download buttons) and turns clicks into the store's `open`: a button opens its
// link, anywhere else the entry's own.
class FeedCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    FeedCardDelegate(FeedStore& store, Clock clock, QObject* parent = nullptr);

    // Where the parts of a card lie at `width`.
    struct Layout {
        QRectF card, symbol, meta, title, eventDate, summary, eventButton, download;
        qreal height = 0;
    };
    Layout layout(const FeedItem& item, qreal width) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static constexpr qreal kGap = 10; // between cards

private:
    const FeedItem& itemAt(const QModelIndex& index) const;

    FeedStore& store;
    Clock clock;
    // Brand::mono looks its family up among all installed ones: once per page, not per card.
    const QFont kanalFont, actionFont;
};
