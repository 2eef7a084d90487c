/*
 * Assembles the catalogue page and keeps it in step with one VorlagenModel. The search field,
 * chips and reload button pass their input to the model; its signals lead back to `refresh`, which
 * reads the chosen chip, the button's state, the empty text and the page to show from it. A click
 * on a card goes through `showDetail`, which opens one detail sheet at a time.
 */
#include "VorlagenView.h"
#include "VorlageChip.h"
#include "VorlageCard.h"
#include "VorlageDetail.h"
#include "VorlagenGrid.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/BrandText.h"
#include "ui/views/SheetDialog.h"
#include "ui/views/PageTitle.h"
#include "framework/VorlagenModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// `kInset` is half a gap, 6. The page's side margin is 24 - 6 = 18, and the header and chip row
// add the 6 again, so their edges line up with the cards.
constexpr int kPad = 24, kInset = VorlageCard::kGap / 2;
}

VorlagenView::VorlagenView(PremiumStore& store, QWidget* parent)
    : QWidget(parent)
    , cards(new VorlagenModel(store, this))
{
    BrandStyle::applyRoot(this);
    auto* column = new QVBoxLayout(this);
    // The cards keep half a gap around them; the page's padding gives it back.
    column->setContentsMargins(kPad - kInset, kPad, kPad - kInset, 0);
    column->setSpacing(16);
    column->addWidget(header());
    column->addWidget(chipRow());

    list = new VorlagenGrid(cards);
    connect(list, &QListView::clicked, this, [this](const QModelIndex& index) { showDetail(index.row()); });
    empty = BrandText::label({}, Brand::font(13), Brand::subtle);
    empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty->setMinimumHeight(160);
    empty->setContentsMargins(0, 70, 0, 0);
    body = new QStackedWidget;
    body->addWidget(list);
    body->addWidget(empty);
    column->addWidget(body, 1);

    // Connected only now because `refresh` uses the button, list, label and stack built above. The
    // direct call below gives the page its first state without waiting for a signal.
    connect(cards, &VorlagenModel::modelReset, this, &VorlagenView::refresh);
    connect(cards, &VorlagenModel::stateChanged, this, &VorlagenView::refresh);
    refresh();
}

QWidget* VorlagenView::header()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kInset, 0, kInset, 0);
    layout->addWidget(new PageTitle(QStringLiteral("Projektvorlagen"),
                                    QStringLiteral("Fertige Baupläne. Ein Klick legt das Projekt an oder startet den "
                                                   "Funnel-Builder, dein Agent plant die Umsetzung.")),
                      1);
    layout->addSpacing(12);
    search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Suchen"));
    search->setFixedWidth(180);
    search->setClearButtonEnabled(true);
    connect(search, &QLineEdit::textChanged, cards, &VorlagenModel::setSuche);
    layout->addWidget(search, 0, Qt::AlignBottom);
    reload = new QPushButton(Symbols::icon(u"arrow.clockwise"_symbol, 14, Brand::text), QString());
    reload->setToolTip(QStringLiteral("Vorlagen neu laden"));
    reload->setAccessibleName(QStringLiteral("Vorlagen neu laden"));
    connect(reload, &QPushButton::clicked, cards, &VorlagenModel::reload);
    layout->addWidget(reload, 0, Qt::AlignBottom);
    return row;
}

QWidget* VorlagenView::chipRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kInset, 0, kInset, 0);
    layout->setSpacing(6);
    for (const PremiumStore::Kategorie& kategorie : PremiumStore::kategorien()) {
        auto* chip = new VorlageChip(kategorie.key, kategorie.label);
        connect(chip, &VorlageChip::clicked, this, [this, chip] {
            // The click has already toggled the chip, so clicking the chosen one unchecks it. The
            // direct refresh sets the mark again even if the model reports no change.
            cards->setKat(chip->key());
            refresh();
        });
        chipList.append(chip);
        layout->addWidget(chip);
    }
    layout->addStretch();
    return row;
}

void VorlagenView::refresh()
{
    // `setChecked` does not emit `clicked`, so this cannot start another round through the chips.
    for (VorlageChip* chip : std::as_const(chipList))
        chip->setChecked(chip->key() == cards->kat());
    reload->setEnabled(cards->reloadEnabled());
    empty->setText(cards->emptyText());
    body->setCurrentWidget(cards->rowCount() > 0 ? static_cast<QWidget*>(list) : empty);
}

void VorlagenView::showDetail(int row)
{
    // `open` is a QPointer and turns null by itself when the sheet is deleted. Until then further
    // clicks do nothing, and a row of -1 from an invalid index is turned away as well.
    if (row < 0 || row >= cards->rowCount() || open)
        return;
    // The sheet takes the template by value, so a model reset while it is open does not change
    // what it shows.
    open = SheetDialog::present(new VorlageDetail(cards->vorlage(row)), this);
}
