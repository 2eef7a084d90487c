/*
 * Shows the opening ideas held by HookPickerModel as selectable cards under a button that requests
 * them. A click on the button or on a card goes to the model, and its changed signal leads to
 * refresh, which updates the texts, the visibility and the selection. The cards are rebuilt by
 * showIdeas only when the list of ideas differs from the one on screen. shownIdeas and shownCards
 * belong together by index and must be changed together.
 */
#include "HookPicker.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "funnel/assist/HookPickerModel.h"
#include "funnel/wizard/views/FBChoice.h"
#include "ui/views/FBSection.h"
#include "funnel/wizard/views/TrailingIconButton.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
constexpr int kCheckSize = 13;

QLabel* wrapped(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = BrandText::label(text, font, color);
    label->setWordWrap(true);
    return label;
}
}

// Most of these widgets start without a parent and are adopted once the layout they are added to
// belongs to a widget.
HookPicker::HookPicker(FunnelDraft& draft, QWidget* parent)
    : QWidget(parent), m(new HookPickerModel(draft, this)),
      ask(new TrailingIconButton(QString(), u"text.badge.star"_symbol)), busy(BrandText::busyIndicator()),
      note(BrandText::label(QString(), Brand::font(11.5), Brand::amber)), chosen(new QWidget),
      chosenText(BrandText::label(QString(), Brand::font(12), Brand::lime)), cards(new QVBoxLayout)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(ask, 0, Qt::AlignVCenter);
    row->addWidget(busy, 0, Qt::AlignVCenter);
    note->setWordWrap(true);
    row->addWidget(note, 1, Qt::AlignVCenter);
    // While the note is hidden, this stretch takes the free width and keeps the button at the
    // left. A visible note claims that width through its own stretch factor of 1.
    row->addStretch();
    column->addLayout(row);

    auto* check = new QLabel;
    check->setPixmap(Symbols::icon(u"checkmark.circle.fill"_symbol, kCheckSize, Brand::lime).pixmap(kCheckSize, kCheckSize));
    auto* chosenRow = new QHBoxLayout(chosen);
    chosenRow->setContentsMargins(0, 0, 0, 0);
    chosenRow->setSpacing(6);
    chosenRow->addWidget(check, 0, Qt::AlignTop);
    chosenText->setWordWrap(true);
    chosenRow->addWidget(chosenText, 1);
    column->addWidget(chosen);

    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(8);
    column->addLayout(cards);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new FBSection(QStringLiteral("Einstieg vorab wählen (optional)"),
                                   QStringLiteral("Früh entscheiden statt spät ändern: Such dir die Richtung aus, bevor alle "
                                                  "Texte entstehen."),
                                   body));

    connect(ask, &QPushButton::clicked, m, &HookPickerModel::run);
    connect(m, &HookPickerModel::changed, this, &HookPicker::refresh);
    refresh();
}

void HookPicker::refresh()
{
    ask->setText(m->buttonLabel());
    ask->setEnabled(m->canRun());
    // The label may have changed length, so the row is told to ask for the button's size again.
    ask->updateGeometry();
    busy->setVisible(m->busy());
    note->setText(m->note().value_or(QString()));
    note->setVisible(m->note().has_value());
    const auto elsewhere = m->chosenElsewhere();
    chosenText->setText(elsewhere.value_or(QString()));
    chosen->setVisible(elsewhere.has_value());
    // Comparing first keeps the existing cards when only the selection or the busy state changed.
    // That includes the card whose click led here.
    if (shownIdeas != m->ideas())
        showIdeas();
    for (qsizetype i = 0; i < shownCards.size(); ++i)
        shownCards[i]->setSelected(m->isChosen(shownIdeas[i]));
}

void HookPicker::showIdeas()
{
    // The cards are deleted at once and leave the layout with that. This must not run while one of
    // them is still emitting clicked, so toggling an idea has to leave the model's list equal.
    qDeleteAll(shownCards);
    shownCards.clear();
    shownIdeas = m->ideas();
    for (const HookIdeas::Idea& idea : shownIdeas) {
        shownCards.append(card(idea));
        cards->addWidget(shownCards.last());
    }
}

FBChoice* HookPicker::card(const HookIdeas::Idea& idea)
{
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(3);
    stack->addWidget(wrapped(idea.titel, Brand::font(15, QFont::Bold), Brand::text));
    stack->addWidget(wrapped(idea.unterzeile, Brand::font(12), Brand::muted));
    stack->addWidget(BrandText::label(idea.winkel, Brand::mono(9.5), Brand::subtle));
    auto* choice = new FBChoice(content);
    // The text wraps at the card's full width, so its height follows that width.
    choice->layout()->setAlignment(content, Qt::Alignment());
    // The idea is captured by value because shownIdeas is replaced on the next rebuild. With m as
    // the context, the connection ends together with the model.
    connect(choice, &FBChoice::clicked, m, [this, idea] { m->toggle(idea); });
    return choice;
}
