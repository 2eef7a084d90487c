/*
 * Edits one question in two exclusive forms that exist side by side: a struck-through row for a
 * question switched off, and the full editor. Buttons and typing call the model directly and do
 * not touch the widgets; the model's changed signal leads to refresh, which copies its state into
 * them. Both forms must be built before refresh runs, since it uses the widgets of each.
 */
#include "DepthField.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "funnel/wizard/DepthFieldModel.h"
#include "funnel/wizard/views/AnswerEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QPushButton* plainButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Brand::font(11.5));
    // The disabled colour shows while a suggestion is being made, because refresh disables the
    // button for that time.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; }"
                                         "QPushButton:disabled { color: %2; }")
                              .arg(Brand::lime.name(), Brand::subtle.name()));
    return button;
}
}

// The model gets this widget as its parent and is deleted with it. It is created before the build
// functions run, since they read the question from it and connect to its slots.
DepthField::DepthField(FunnelDraft& draft, const DepthQuestion& question, QWidget* parent)
    : QWidget(parent), m(new DepthFieldModel(draft, question, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildOffRow());
    column->addWidget(buildFull());
    connect(m, &DepthFieldModel::changed, this, &DepthField::refresh);
    // The signal reports later changes only, so this call sets the first state, including which of
    // the two forms is visible.
    refresh();
}

QWidget* DepthField::buildOffRow()
{
    offRow = new QWidget(this);
    auto* row = new QHBoxLayout(offRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QFont font = Brand::font(11.5);
    font.setStrikeOut(true);
    // The title is set once here and once in the full form; refresh does not touch either, so both
    // rely on the question staying the same for the life of the field.
    struck = BrandText::label(m->question().title, font, Brand::subtle, offRow);
    on = plainButton(QStringLiteral("Doch beantworten"), offRow);
    row->addWidget(struck);
    row->addWidget(on);
    row->addStretch();
    connect(on, &QPushButton::clicked, m, &DepthFieldModel::switchOn);
    return offRow;
}

QWidget* DepthField::buildFull()
{
    full = new QWidget(this);
    auto* column = new QVBoxLayout(full);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* title = BrandText::label(m->question().title, Brand::font(12, QFont::Medium), Brand::text, full);
    title->setWordWrap(true);
    titleRow->addWidget(title, 1);
    // Built without a text because the label comes from the model and is set on each refresh of
    // the full form.
    guess = plainButton(QString(), full);
    guess->setToolTip(QStringLiteral("Claude schlägt eine Einschätzung vor. Sie wird als Annahme gekennzeichnet."));
    titleRow->addWidget(guess);
    off = new QToolButton(full);
    off->setAutoRaise(true);
    off->setCursor(Qt::PointingHandCursor);
    off->setIcon(Symbols::icon(u"xmark"_symbol, 10, Brand::subtle));
    off->setStyleSheet(QStringLiteral("QToolButton { padding: 4px; border: none; }"));
    off->setToolTip(QStringLiteral("Passt nicht zu meinem Projekt"));
    titleRow->addWidget(off);
    column->addLayout(titleRow);

    // The height is worked out from the question's line count and fixed at construction.
    editor = new AnswerEditor(DepthFieldModel::editorHeight(m->question().lines), full);
    editor->setPlaceholder(m->question().hint);
    column->addWidget(editor);

    warning = BrandText::label(QString(), Brand::font(11), Brand::amber, full);
    warning->setWordWrap(true);
    column->addWidget(warning);

    connect(guess, &QPushButton::clicked, m, &DepthFieldModel::guess);
    connect(off, &QToolButton::clicked, m, &DepthFieldModel::switchOff);
    connect(editor, &AnswerEditor::edited, m, &DepthFieldModel::setAnswer);
    return full;
}

void DepthField::refresh()
{
    const bool isOff = m->isOff();
    offRow->setVisible(isOff);
    full->setVisible(!isOff);
    // The hidden form is left as it was. Switching the question on again has to bring another
    // changed signal, whose refresh then fills it with the current values.
    if (isOff)
        return;
    guess->setVisible(m->showsGuess());
    guess->setText(m->guessLabel());
    guess->setEnabled(!m->guessing());
    off->setVisible(m->showsSwitchOff());
    // Safe to call while the user types: a focused editor holds the text back, so the cursor does
    // not jump. If the held text equals what is in the box when the focus leaves, nothing is
    // rewritten.
    editor->setText(m->answer());
    const auto text = m->warning();
    // The label is hidden when there is no warning, so it takes no room in the column.
    warning->setVisible(text.has_value());
    warning->setText(text.value_or(QString()));
}
