/*
 * Lays out the usage page once and then refills its widgets from the store. The constructor builds
 * the cards, chart and tiles and connects the store's change signal to showStore(), which copies
 * limits and daily usage into them. Scans start from the button or from the first showing without
 * data, both through requestScan(). Their results come back by the same change signal, so no scan
 * result is handled here directly.
 */
#include "UsageView.h"

#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandCard.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/BrandText.h"
#include "dashboard/UsageModel.h"
#include "dashboard/views/LimitCard.h"
#include "ui/views/Stat.h"
#include "dashboard/views/UsageChartView.h"
#include "sessions/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

UsageView::UsageView(Store& store, Clock now, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , now(std::move(now))
    , refresh(new QPushButton(Symbols::icon(u"arrow.clockwise"_symbol, 13, Brand::text),
                              QStringLiteral("Neu einlesen")))
{
    BrandStyle::applyRoot(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(18);

    auto* header = new QHBoxLayout;
    header->addWidget(BrandText::label(QStringLiteral("Nutzung"), Brand::font(22, QFont::ExtraBold), Brand::text, page));
    header->addStretch(1);
    header->addWidget(refresh);
    column->addLayout(header);
    // Fills cards 0 and 1; the second call fills 2 and 3. showStore() uses all four without a null
    // check, so both calls must come before it.
    column->addWidget(cardRow(0, QString()));
    QLabel* claudeNote = BrandText::label(UsageModel::kClaudeNote, Brand::font(11.5), Brand::secondary, page);
    claudeNote->setWordWrap(true);
    column->addWidget(claudeNote);
    column->addWidget(cardRow(2, QStringLiteral("Codex · ")));
    QLabel* codexNote = BrandText::label(UsageModel::kCodexNote, Brand::font(11.5), Brand::secondary, page);
    codexNote->setWordWrap(true);
    column->addWidget(codexNote);
    column->addWidget(tokensBox());
    column->addStretch(1);

    connect(refresh, &QPushButton::clicked, this, &UsageView::requestScan);
    connect(&store, &Store::changed, this, &UsageView::showStore);
    // Shows what the store already holds, as its signal reports later changes only. Must stay
    // last: it uses the widgets built above.
    showStore();
}

// Creates two neighbouring cards, at `first` and `first + 1`, so `first` may be at most 2. The
// prefix goes before both titles and is empty for the first row.
QWidget* UsageView::cardRow(int first, const QString& prefix)
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(14);
    cards[first] = new LimitCard(prefix + QStringLiteral("5-Stunden-Limit"), row);
    cards[first + 1] = new LimitCard(prefix + QStringLiteral("Wochen-Limit"), row);
    // Equal stretch gives the two cards the same share of the width.
    line->addWidget(cards[first], 1);
    line->addWidget(cards[first + 1], 1);
    return row;
}

QWidget* UsageView::tokensBox()
{
    auto* box = new BrandCard(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 14);
    column->addWidget(BrandText::label(UsageModel::kChartTitle, Brand::font(12, QFont::DemiBold), Brand::text, box));
    // Stands in for the chart and tiles while there are no days; showStore() shows either this
    // label or `filled`.
    loading = BrandText::label(UsageModel::kLoading, Brand::font(13), Brand::secondary, box);
    loading->setAlignment(Qt::AlignCenter);
    loading->setMinimumHeight(160);
    column->addWidget(loading);
    filled = new QWidget(box);
    auto* inner = new QVBoxLayout(filled);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(8);
    chartView = new UsageChartView(filled);
    inner->addWidget(chartView);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(24);
    tiles->addStretch(1);
    // Computed from no days, just to get the titles and starting values. `stats` keeps this order,
    // and showStore() relies on it to match values to tiles.
    for (const UsageModel::Tile& tile : UsageModel::tiles({})) {
        auto* stat = new Stat(tile.title, tile.value, filled);
        stats.append(stat);
        tiles->addWidget(stat);
    }
    tiles->addStretch(1);
    inner->addLayout(tiles);
    column->addWidget(filled);
    return box;
}

void UsageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Waits for the first showing, so building the page starts no scan. The flag matters when a
    // scan finds nothing: without it, each return to the page would start another.
    if (store.usage().isEmpty() && !askedOnce) {
        askedOnce = true;
        requestScan();
    }
}

void UsageView::requestScan()
{
    // Guards both callers: a request during a running scan is dropped, not queued.
    if (!store.usageScanRunning())
        store.refreshUsage();
}

void UsageView::showStore()
{
    // Read once so that all four cards measure their reset times against the same instant.
    const QDateTime at = now();
    const RateLimits& claude = store.limits();
    const RateLimits& codex = store.codexLimits();
    // The indexes follow the cardRow() calls: five-hour window first, then the weekly one, for
    // each agent.
    cards[0]->setLimit(claude.fiveHour, claude.fiveHourReset, at);
    cards[1]->setLimit(claude.sevenDay, claude.sevenDayReset, at);
    cards[2]->setLimit(codex.fiveHour, codex.fiveHourReset, at);
    cards[3]->setLimit(codex.sevenDay, codex.sevenDayReset, at);
    const QList<DayUsage>& days = store.usage();
    loading->setVisible(days.isEmpty());
    filled->setVisible(!days.isEmpty());
    chartView->setDays(days);
    const QList<UsageModel::Tile> values = UsageModel::tiles(days);
    // Pairs by position, so UsageModel::tiles() must return the same tiles in the same order for
    // any days; fewer entries than `stats` would read past the end.
    for (qsizetype i = 0; i < stats.size(); ++i)
        stats[i]->setValue(values[i].value);
}
