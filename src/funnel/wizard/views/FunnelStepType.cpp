/*
 * Shows the funnel kinds as a grid of cards and the pages of the draft as a column of editable
 * rows. User input goes straight to the draft, and the draft's changed signal leads back to
 * refresh(), which marks the chosen kind, matches the number of rows to the number of pages and
 * rewrites each row. Rows are reused rather than rebuilt and are tied to a position, not to a
 * page, so a row finds out which page it stands for at the moment it is used.
 */
#include "FunnelStepType.h"
#include "ui/views/BareLayout.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelType.h"
#include "funnel/wizard/FunnelStepTypeModel.h"
#include "funnel/wizard/views/FBChoice.h"
#include "ui/views/FBSection.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace Model = FunnelStepTypeModel;

namespace {
constexpr int kIconSize = 14;
constexpr int kCtaWidth = 190;
constexpr qreal kRowRadius = 9;

QLabel* wrapped(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = BrandText::label(text, font, color);
    label->setWordWrap(true);
    return label;
}

// A page row's rounded card.
class RowCard : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kRowRadius, kRowRadius);
        painter.fillPath(shape, Brand::card);
    }
};

// Fades a widget to `opacity`; a widget at full opacity is drawn without an effect.
void setOpacity(QWidget* widget, qreal opacity)
{
    if (opacity >= 1) {
        // Passing null also deletes the effect that was installed, so rowOpacity() then finds none
        // and reports 1.
        widget->setGraphicsEffect(nullptr);
        return;
    }
    // An effect from an earlier call is reused and only gets the new value. A new one belongs to
    // the widget once it is installed.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

FBChoice* kindCard(FunnelType type)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(Symbols::icon(Model::symbol(type), kIconSize, Brand::lime).pixmap(kIconSize, kIconSize));
    head->addWidget(icon);
    head->addWidget(BrandText::label(FunnelTypes::title(type), Brand::font(13, QFont::Bold), Brand::text));
    head->addStretch();
    column->addLayout(head);
    column->addWidget(wrapped(FunnelTypes::description(type), Brand::font(11), Brand::muted));
    column->addWidget(wrapped(FunnelTypes::flow(type), Brand::mono(10), Brand::subtle));
    auto* card = new FBChoice(content);
    // The content spans the card, so its texts wrap at the card's width.
    card->layout()->setAlignment(content, Qt::Alignment());
    return card;
}
}

FunnelStepType::FunnelStepType(FunnelDraft& draft, QWidget* parent) : QWidget(parent), draft(draft)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(22);
    layout->addWidget(new FBSection(QStringLiteral("Welche Art Funnel?"),
                                    QStringLiteral("Jede Seite hat später genau ein Ziel. Die Pfeilkette zeigt den Ablauf."),
                                    kindGrid()));
    auto* pages = new QWidget;
    pageColumn = new QVBoxLayout(pages);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(6);
    layout->addWidget(new FBSection(QStringLiteral("Seiten"),
                                    QStringLiteral("Alle Seiten außer der ersten kannst du abwählen. Ziel und Knopftext kannst "
                                                   "du anpassen. Guter Knopftext sagt, was man bekommt."),
                                    pages));
    layout->addStretch();
    // By now the cards and the page column exist, which refresh() relies on; the call below
    // creates the first rows.
    connect(&draft, &FunnelDraft::changed, this, &FunnelStepType::refresh);
    refresh();
}

QWidget* FunnelStepType::kindGrid()
{
    auto* box = new QWidget;
    QGridLayout* grid = BareLayout::evenGrid(box, 10);
    for (const FunnelType type : allCases<FunnelType>()) {
        FBChoice* card = kindCard(type);
        connect(card, &FBChoice::clicked, this, [this, type] { draft.setType(type); });
        // The number of cards made so far gives the cell, two to a row: the third card sees a size
        // of 2 and lands in row 1, column 0. The card must therefore be appended after it is
        // placed.
        grid->addWidget(card, int(kinds.size() / 2), int(kinds.size() % 2));
        // Keeps the cards in the order of allCases(), because refresh() pairs card and kind by
        // index alone.
        kinds.append(card);
    }
    return box;
}

// Creates the widgets of one row and wires them to its position; titles, texts and visibility stay
// empty or default until showRow() fills them. The returned pointers are for access only, the
// widgets are owned by the box through its layouts.
FunnelStepType::PageRow FunnelStepType::makeRow(int index)
{
    auto* box = new RowCard;
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(10, 7, 10, 7);
    line->setSpacing(10);
    auto* check = new QCheckBox;
    // Asked once per row, since the answer depends on the position alone and a row never changes
    // its position.
    check->setEnabled(Model::canSwitch(index));
    // Reacts to clicked, which setChecked() in showRow() does not emit, so showing a state never
    // writes it back.
    connect(check, &QCheckBox::clicked, this, [this, index](bool on) { Model::setEnabled(draft, index, on); });
    line->addWidget(check, 0, Qt::AlignVCenter);

    auto* title = BrandText::label(QString(), Brand::font(12.5, QFont::DemiBold), Brand::text);
    auto* note = BrandText::label(QString(), Brand::font(11), Brand::muted);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(title);
    head->addWidget(note);
    head->addStretch();

    auto* goal = BrandText::field(QStringLiteral("Ziel der Seite"), Brand::font(11));
    auto* cta = BrandText::field(QStringLiteral("Knopftext"), Brand::font(11));
    cta->setFixedWidth(kCtaWidth);
    // The page id is looked up with each edit, not captured here, because after a change of kind
    // the same row can stand for another page. Only typing emits textEdited; the setText() in
    // showRow() does not.
    connect(goal, &QLineEdit::textEdited, this,
            [this, index](const QString& text) { Model::setPageText(draft, idAt(index), &FunnelConfig::Page::goal, text); });
    connect(cta, &QLineEdit::textEdited, this,
            [this, index](const QString& text) { Model::setPageText(draft, idAt(index), &FunnelConfig::Page::cta, text); });
    auto* fields = new QWidget;
    auto* fieldRow = new QHBoxLayout(fields);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(8);
    fieldRow->addWidget(goal, 1);
    fieldRow->addWidget(cta);

    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    text->addLayout(head);
    text->addWidget(fields);
    line->addLayout(text, 1);
    return {box, check, title, note, fields, goal, cta};
}

QString FunnelStepType::idAt(int index) const
{
    const QList<FunnelConfig::Page>& pages = draft.config().funnel.pages;
    return index < pages.size() ? pages[index].id : QString();
}

qreal FunnelStepType::rowOpacity(int index) const
{
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(rows.at(index).box->graphicsEffect());
    // A row without an effect is fully opaque, the counterpart of setOpacity() dropping the effect
    // at 1.
    return effect ? effect->opacity() : 1.0;
}

void FunnelStepType::showRow(const PageRow& row, int index)
{
    const FunnelConfig& c = draft.config();
    // Needs an index within the page list; refresh() ensures this by matching the row count first.
    const FunnelConfig::Page& page = c.funnel.pages.at(index);
    row.check->setChecked(Model::isEnabled(c, index));
    row.title->setText(page.title);
    row.note->setVisible(page.placeholder);
    // For a placeholder the goal text serves as the note beside the title. Other pages hide the
    // note and clear it, so no text of an earlier page stays in a reused row.
    row.note->setText(page.placeholder ? page.goal : QString());
    row.fields->setVisible(Model::showsFields(page));
    for (const auto& [edit, field] : {std::pair{row.goal, &FunnelConfig::Page::goal}, std::pair{row.cta, &FunnelConfig::Page::cta}}) {
        const QString text = Model::pageText(c, page.id, field);
        // A field with focus is left alone, since setText() would move the cursor to the end while
        // the user types. Equal text is skipped as well, which spares the field's cursor and undo
        // history.
        if (!edit->hasFocus() && edit->text() != text)
            edit->setText(text);
    }
    setOpacity(row.box, Model::opacity(page));
}

void FunnelStepType::refresh()
{
    const FunnelConfig& c = draft.config();
    const QList<FunnelType> types = allCases<FunnelType>();
    for (qsizetype i = 0; i < kinds.size(); ++i)
        kinds[i]->setSelected(Model::isChosen(c, types[i]));

    const int count = int(c.funnel.pages.size());
    // Surplus rows leave from the end, so the remaining ones keep their index: going from 5 pages
    // to 3 removes rows 4 and 3.
    while (rows.size() > count) {
        QWidget* gone = rows.takeLast().box;
        // Hidden at once because deleteLater() waits for the event loop. The delay also keeps the
        // widgets alive if this pass was started by a signal from one of them.
        gone->hide();
        gone->deleteLater();
    }
    while (rows.size() < count) {
        // The current size is the index of the new row: with 3 rows present the next one gets
        // index 3 and goes to the bottom of the column.
        rows.append(makeRow(int(rows.size())));
        pageColumn->addWidget(rows.last().box);
    }
    // Kept rows are rewritten too, as their position may now hold a different page.
    for (int i = 0; i < count; ++i)
        showRow(rows[i], i);
}
