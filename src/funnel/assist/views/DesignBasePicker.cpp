/*
 * Builds the widgets once in the constructor; from then on refresh() copies the model's state into
 * them whenever the model reports a change. Clicks and typing go to the model, and the selection
 * comes back through refresh(). Style cards are made once, while base and proposal cards are made
 * anew when the model's list differs from the one last shown. Cards and their lists are paired by
 * index, so both must be replaced together.
 */
#include "DesignBasePicker.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "ui/views/SegmentedControl.h"
#include "funnel/assist/DesignBasePickerModel.h"
#include "funnel/wizard/views/FBChoice.h"
#include "ui/views/FBSection.h"
#include "funnel/wizard/views/TrailingIconButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr int kColumns = 2;
constexpr int kSpacing = 8;
constexpr int kToneWidth = 420;
constexpr int kEditorHeight = 130;
constexpr int kIconSize = 14;

const SegmentedControl::Segments kTones{{QStringLiteral("Hell"), QStringLiteral("hell")},
                                        {QStringLiteral("Dunkel"), QStringLiteral("dunkel")},
                                        {QStringLiteral("Beide, mit Umschalter"), QStringLiteral("beide")}};

QGridLayout* twoColumns(QWidget* parent)
{
    auto* grid = new QGridLayout(parent);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kSpacing);
    // Equal stretch gives both columns the same width, whatever the cards in them contain.
    for (int column = 0; column < kColumns; ++column)
        grid->setColumnStretch(column, 1);
    return grid;
}

void place(QGridLayout* grid, const QList<FBChoice*>& cards)
{
    // Fills row by row: with two columns, index 3 lands in row 3 / 2 = 1, column 3 % 2 = 1.
    for (qsizetype i = 0; i < cards.size(); ++i)
        grid->addWidget(cards[i], int(i / kColumns), int(i % kColumns));
}

QLabel* wrapped(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = BrandText::label(text, font, color);
    label->setWordWrap(true);
    return label;
}
}

DesignBasePicker::DesignBasePicker(FunnelDraft& draft, const DesignBases::ToolFinder& find, QWidget* parent)
    : QWidget(parent), m(new DesignBasePickerModel(draft, find, this)), tones(new SegmentedControl(kTones))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto* bases = new QWidget;
    // The grid stays empty here; showBases() fills it on the first refresh() once the model has
    // bases to offer.
    baseGrid = twoColumns(bases);
    column->addWidget(new FBSection(QStringLiteral("Design-Grundlage"),
                                    QStringLiteral("Womit soll der Agent anfangen? Eine fertige Grundlage ist meist schöner "
                                                   "und schneller als ein leeres Blatt."),
                                    bases));
    column->addWidget(new FBSection(QStringLiteral("Hell oder dunkel?"), QString(), toneRow()));

    auto* kinds = new QWidget;
    // The cards follow the order of StyleKind::all(), because refresh() looks up the kind of a
    // card by its index there.
    for (const StyleKind& kind : StyleKind::all())
        kindCards.append(choice(kind.name, kind.feel, false, [this, kind] { m->toggleKind(kind); }));
    place(twoColumns(kinds), kindCards);
    column->addWidget(new FBSection(QStringLiteral("Stilart (optional)"),
                                    QStringLiteral("Gilt für jede Grundlage. Ohne Auswahl entscheidet der Agent nach "
                                                   "Branche und Zielgruppe."),
                                    kinds));

    promptSection = new FBSection(QStringLiteral("Design-Prompt"),
                                  QStringLiteral("Vorschlag wählen, ändern oder einen eigenen einfügen. Kopieren geht auch, "
                                                 "z. B. für Lovable oder v0."),
                                  promptTools());
    column->addWidget(promptSection);

    // The signal reports later changes only, so the first state is fetched by hand. This has to
    // come last: refresh() touches the widgets made in toneRow() and promptTools().
    connect(m, &DesignBasePickerModel::changed, this, &DesignBasePicker::refresh);
    refresh();
}

FBChoice* DesignBasePicker::choice(const QString& title, const QString& text, bool selected, const std::function<void()>& action)
{
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(3);
    stack->addWidget(wrapped(title, Brand::font(14, QFont::Bold), Brand::text));
    stack->addWidget(wrapped(text, Brand::font(11.5), Brand::muted));
    // Keeps title and text at the top when the other card of the row is taller.
    stack->addStretch();
    auto* card = new FBChoice(content, selected);
    // The text wraps at the card's full width, so its height follows that width.
    card->layout()->setAlignment(content, Qt::Alignment());
    // The card is also the context of the connection, so the action is dropped together with the
    // card when a list is rebuilt.
    connect(card, &FBChoice::clicked, card, action);
    return card;
}

QWidget* DesignBasePicker::toneRow()
{
    tones->setObjectName(QStringLiteral("tone"));
    tones->setMaximumWidth(kToneWidth);
    connect(tones, &SegmentedControl::picked, m, &DesignBasePickerModel::chooseTone);
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(tones);
    // Takes the width beyond kToneWidth, so the control stays at the left.
    line->addStretch();
    return holder;
}

QWidget* DesignBasePicker::promptTools()
{
    auto* tools = new QWidget;
    auto* column = new QVBoxLayout(tools);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    ask = new TrailingIconButton(QString(), u"wand.and.stars"_symbol);
    standard = new QPushButton;
    busy = BrandText::busyIndicator();
    note = wrapped(QString(), Brand::font(11.5), Brand::amber);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(ask);
    row->addWidget(standard);
    row->addWidget(busy);
    row->addWidget(note, 1);
    row->addStretch();
    column->addLayout(row);
    connect(ask, &QPushButton::clicked, m, &DesignBasePickerModel::run);
    connect(standard, &QPushButton::clicked, m, &DesignBasePickerModel::useStandardPrompt);

    auto* items = new QWidget;
    // Filled by showItems() from refresh(), like the grid of the bases.
    itemGrid = twoColumns(items);
    column->addWidget(items);

    editor = new QPlainTextEdit;
    editor->setFont(Brand::font(12));
    editor->setMinimumHeight(kEditorHeight);
    editor->setTabChangesFocus(true);
    editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: none; border-radius: 9px; "
                                         "padding: 8px; }")
                              .arg(Brand::card.name(), Brand::text.name()));
    // What the user types stays as typed; only the stored prompt is trimmed.
    connect(editor, &QPlainTextEdit::textChanged, m, [this] { m->editPrompt(editor->toPlainText()); });
    column->addWidget(editor);

    copy = new QPushButton(QStringLiteral("Prompt kopieren"));
    copy->setIcon(Symbols::icon(u"doc.on.doc"_symbol, kIconSize, Brand::text));
    connect(copy, &QPushButton::clicked, m, &DesignBasePickerModel::copy);
    column->addWidget(copy, 0, Qt::AlignLeft);
    return tools;
}

void DesignBasePicker::refresh()
{
    // Compared by value, so an unchanged list keeps its cards. The loop below reads shownBases
    // with the index of a card, which holds only after this rebuild.
    if (shownBases != m->bases())
        showBases();
    for (qsizetype i = 0; i < baseCards.size(); ++i)
        baseCards[i]->setSelected(shownBases[i] == m->base());

    tones->setValue(m->tone());

    const auto kind = m->kind();
    // Without a chosen kind the left side is already false, so no card stays selected and the
    // empty optional is never read.
    for (qsizetype i = 0; i < kindCards.size(); ++i)
        kindCards[i]->setSelected(kind && StyleKind::all().at(i).id == kind->id);

    promptSection->setVisible(m->showsPrompt());
    ask->setText(m->askLabel());
    ask->setEnabled(m->canAsk());
    // Makes the row ask for the button's size again, as the new label may need another width.
    ask->updateGeometry();
    // An absent label means the button has no use right now: it gets an empty text and is hidden.
    // The note below works the same way.
    standard->setText(m->standardLabel().value_or(QString()));
    standard->setVisible(m->standardLabel().has_value());
    busy->setVisible(m->busy());
    note->setText(m->note().value_or(QString()));
    note->setVisible(m->note().has_value());
    // As with the bases, the cards must match shownItems before the loop marks the chosen ones by
    // index.
    if (shownItems != m->items())
        showItems();
    for (qsizetype i = 0; i < itemCards.size(); ++i)
        itemCards[i]->setSelected(m->isChosen(shownItems[i]));
    // Never rewritten under the user's fingers.
    if (!editor->hasFocus() && editor->toPlainText() != m->prompt()) {
        // Without the blocker, setPlainText() would emit textChanged and send the model's own
        // prompt back to it through editPrompt().
        const QSignalBlocker quiet(editor);
        editor->setPlainText(m->prompt());
    }
    copy->setEnabled(m->canCopy());
}

void DesignBasePicker::showBases()
{
    // Deleting a card also takes it out of the grid, so place() can start again at row 0. The list
    // is cleared at once because its pointers are dead by then.
    qDeleteAll(baseCards);
    baseCards.clear();
    shownBases = m->bases();
    // The lambda keeps its own copy of the base, as it runs long after the loop. The cards start
    // unselected; refresh() marks the current one right after this call.
    for (const DesignBase base : shownBases)
        baseCards.append(choice(DesignBases::title(base), DesignBases::detail(base), false, [this, base] { m->chooseBase(base); }));
    place(baseGrid, baseCards);
}

void DesignBasePicker::showItems()
{
    qDeleteAll(itemCards);
    itemCards.clear();
    // Remembered before the cards are made, so the next refresh() finds equal lists and leaves
    // them alone.
    shownItems = m->items();
    for (const DesignPrompts::Item& item : shownItems)
        itemCards.append(choice(item.name, item.why, false, [this, item] { m->choose(item); }));
    place(itemGrid, itemCards);
}
