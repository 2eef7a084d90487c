/*
 * Builds the page once in the constructor and afterwards only updates it. A change in the store, a
 * chosen channel or a new clock leads to refresh(), which reads everything anew from the store and
 * hands it to the chips, the update banner and the card model. The footer follows its own path:
 * syncFooter() runs when the settings change, when the page is shown and when the clock is
 * replaced. header(), channelRow() and footer() also set the members these two functions use, so
 * they have to run first.
 */
#include "FeedView.h"
#include "FeedCardDelegate.h"
#include "FeedCardList.h"
#include "FeedChip.h"
#include "TreskoBar.h"
#include "UpdateBanner.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/BrandText.h"
#include "maker/FeedPageModel.h"
#include "maker/FeedStore.h"
#include "maker/MakerSite.h"
#include "maker/Tresko.h"
#include "core/Defaults.h"
#include "ui/views/FlowLayout.h"
#include "ui/views/PageTitle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kMaxWidth = 900, kPad = 24;

QPushButton* plainButton(const QString& text, const QFont& font)
{
    auto* button = new QPushButton(text);
    button->setFlat(true);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    BrandText::setColor(button, Brand::subtle);
    return button;
}
}

FeedView::FeedView(FeedStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , clock([] { return QDateTime::currentDateTimeUtc(); })
{
    BrandStyle::applyRoot(this);
    // paintEvent fills the whole page, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* content = new QWidget;
    content->setMaximumWidth(kMaxWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kPad, kPad, kPad, kPad);
    column->setSpacing(18);
    column->addWidget(header());
    update = new UpdateBanner;
    connect(update, &UpdateBanner::downloadClicked, this,
            [this](const FeedItem& item) { this->store.open(item, FeedPageModel::updateLink(item)); });
    column->addWidget(update);
    column->addWidget(channelRow());

    cards = new FeedCardList(this);
    // The delegate asks through this page for the time instead of holding a copy of the clock, so
    // setClock() reaches the cards too.
    delegate = new FeedCardDelegate(store, [this] { return clock(); }, this);
    list = new QListView;
    list->setModel(cards);
    list->setItemDelegate(delegate);
    // The card under the pointer is highlighted, so moves have to be reported with no button held.
    list->setMouseTracking(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A bar that came and went would change the viewport's width, and with it the wrapping and
    // height of the cards.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Card heights depend on the width, so the rows are laid out again on each resize.
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(false);
    // Together with the transparent style sheet this lets the page's own background show between
    // the cards.
    list->viewport()->setAutoFillBackground(false);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    empty = BrandText::label({}, Brand::font(13), Brand::subtle);
    empty->setAlignment(Qt::AlignCenter);
    empty->setMinimumHeight(160);
    empty->setWordWrap(true);
    body = new QStackedWidget;
    body->addWidget(list);
    body->addWidget(empty);
    column->addWidget(body, 1);

    auto* area = new QHBoxLayout;
    area->setContentsMargins(0, 0, 0, 0);
    // The content takes its full width up to the maximum; only what is left stays empty.
    area->addWidget(content, 1);
    area->addStretch();
    page->addLayout(area, 1);
    page->addWidget(footer());
    syncFooter();

    connect(&store, &FeedStore::changed, this, &FeedView::refresh);
    refresh();
}

QWidget* FeedView::header()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageTitle(FeedPageModel::title(), FeedPageModel::subtitle()), 1);
    markAll = plainButton(QStringLiteral("Alle als gelesen"), Brand::font(12));
    // Calls items() without a channel, so the selected chip plays no part in what is marked.
    connect(markAll, &QPushButton::clicked, this, [this] { store.markRead(store.items()); });
    layout->addWidget(markAll, 0, Qt::AlignBottom);
    reload = new QPushButton(Symbols::icon(u"arrow.clockwise"_symbol, 14, Brand::text), QStringLiteral("Neu laden"));
    connect(reload, &QPushButton::clicked, &store, &FeedStore::refresh);
    layout->addWidget(reload, 0, Qt::AlignBottom);
    return row;
}

QWidget* FeedView::channelRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The chips wrap onto a second line where the page is narrow.
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(6, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    // The chips are made just once. refresh() later pairs them with a new FeedPageModel::chips()
    // list by position, so that list must keep its order and length.
    for (const FeedPageModel::Chip& chip : FeedPageModel::chips(store)) {
        auto* button = new FeedChip(chip);
        connect(button, &QAbstractButton::clicked, this, [this, kanal = chip.kanal] { select(kanal); });
        chipButtons.append(button);
        flow->addWidget(button);
    }
    layout->addWidget(chips, 1);
    auto* site = plainButton(FeedPageModel::siteButtonLabel(), Brand::font(11.5));
    site->setIcon(Symbols::icon(u"arrow.up.right"_symbol, 12, Brand::subtle));
    // Puts the icon behind the text instead of before it.
    site->setLayoutDirection(Qt::RightToLeft);
    // `kanal` here is the page's member, read at the click, so the link follows the current
    // selection; the chips' handlers above each captured their own channel.
    connect(site, &QPushButton::clicked, this, [this] { MakerSite::openInBrowser(FeedPageModel::siteLink(kanal)); });
    layout->addWidget(site, 0, Qt::AlignTop);
    return row;
}

QWidget* FeedView::footer()
{
    auto* bar = footerBar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    // The extra pixel at the top makes room for the edge line that paintEvent() draws there.
    layout->setContentsMargins(kPad, 12 + 1, kPad, 12);
    tresko = new TreskoBar(false);
    // 852 is the page's maximum of 900 less 24 of padding on each side, which lines the banner up
    // with the content above.
    tresko->setMaximumWidth(852);
    // As wide as the footer allows up to its maximum, so its pitch stays on one line.
    layout->addWidget(tresko, 1);
    layout->addStretch();
    connect(&Defaults::shared(), &Defaults::changed, bar, [this] { syncFooter(); });
    return bar;
}

// The footer takes no room while its banner is hidden.
void FeedView::syncFooter()
{
    footerBar->setVisible(Tresko::isShown(clock()));
}

void FeedView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The hidden period can run out without any setting changing, so no signal would bring the
    // banner back; showing the page checks again.
    tresko->recheck();
    syncFooter();
}

// The banner gets its own copy of the clock, while the cards read the page's. The refresh repaints
// them even when the entries are the same.
void FeedView::setClock(Clock value)
{
    clock = std::move(value);
    tresko->setClock(clock);
    syncFooter();
    refresh();
}

void FeedView::select(FeedKanal value)
{
    kanal = value;
    refresh();
}

// Safe to repeat at any time, since it sets each widget from the store's present state and adds
// none.
void FeedView::refresh()
{
    markAll->setVisible(store.unread() > 0);
    reload->setEnabled(!store.loading());
    const auto newer = store.appUpdate();
    update->setVisible(newer.has_value());
    if (newer)
        update->setItem(*newer);
    const QList<FeedPageModel::Chip> chips = FeedPageModel::chips(store);
    for (int i = 0; i < chipButtons.size(); ++i) {
        chipButtons[i]->setChip(chips[i]);
        // Exactly the chip of the selected channel ends up checked, which also undoes the toggle
        // from clicking the one already selected.
        chipButtons[i]->setChecked(chips[i].kanal == kanal);
    }
    const QList<FeedItem> entries = store.items(kanal);
    cards->setItems(entries);
    empty->setText(FeedPageModel::emptyText(store));
    // The cast gives both branches a common type; a QLabel and a QListView pointer have none by
    // themselves.
    body->setCurrentWidget(entries.isEmpty() ? static_cast<QWidget*>(empty) : list);
    // The unread dot and the highlight depend on the store and the clock, not just on the entries,
    // so the visible cards are repainted in any case.
    list->viewport()->update();
}

// Has to cover the whole rectangle, because the opaque attribute set in the constructor stops Qt
// from clearing it.
void FeedView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Brand::bg);
    // The footer's top edge.
    if (!footerBar->isHidden())
        p.fillRect(QRect(0, footerBar->y(), width(), 1), Brand::border);
}
