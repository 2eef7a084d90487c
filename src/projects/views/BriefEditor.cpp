/*
 * Builds the form for a project's brief and keeps its model in step with what is typed. An edit
 * goes into `rules` at once and then through refresh, which rewords the fields and enables the
 * save button while the model allows saving. Saving writes the model out and emits closeRequested;
 * cancelling emits it without writing. open connects that signal to the dialog around the form.
 */
#include "BriefEditor.h"
#include "BriefFields.h"
#include "ui/Brand.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/SegmentedControl.h"
#include "ui/views/SheetDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BriefEditor::BriefEditor(const Project& project, QWidget* parent)
    : QWidget(parent), rules(project)
{
    setWindowTitle(rules.title());
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(BrandText::label(rules.title(), Brand::font(17, QFont::Bold), Brand::text));
    QLabel* intro = BrandText::label(QStringLiteral("Geht in CLAUDE.md und in jeden Aufgabenstart. Je genauer, desto "
                                                    "weniger muss der Agent raten."),
                                     Brand::font(12), BrandText::secondary());
    intro->setWordWrap(true);
    column->addWidget(intro);

    auto* kinds = BriefFields::kindPicker(rules.kind);
    connect(kinds, &SegmentedControl::picked, this, [this](const QString& id) {
        // The picker gives the kind's position as text, "0" for the first, so this must index the
        // same list that kindPicker counted through.
        rules.kind = allCases<ProjectKind>().value(id.toInt());
        refresh();
    });
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Art"), kinds);
    column->addLayout(form);

    brief = new BriefFields;
    // The texts go in before `edited` is connected. Otherwise filling them would call refresh
    // while saveButton is still null.
    brief->setText(BriefFields::Field::goal, rules.goal);
    brief->setText(BriefFields::Field::audience, rules.audience);
    brief->setText(BriefFields::Field::offer, rules.offer);
    brief->setText(BriefFields::Field::doneWhen, rules.doneWhen);
    connect(brief, &BriefFields::edited, this, [this](BriefFields::Field field, const QString& text) {
        switch (field) {
        case BriefFields::Field::goal: rules.goal = text; break;
        case BriefFields::Field::audience: rules.audience = text; break;
        case BriefFields::Field::offer: rules.offer = text; break;
        case BriefFields::Field::doneWhen: rules.doneWhen = text; break;
        }
        refresh();
    });
    column->addWidget(brief);

    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"));
    connect(cancel, &QPushButton::clicked, this, &BriefEditor::closeRequested);
    saveButton = new BrandPrimaryButton(QStringLiteral("Speichern"));
    saveButton->setObjectName(QStringLiteral("save"));
    connect(saveButton, &QPushButton::clicked, this, &BriefEditor::save);
    // Room the sheet has to spare stays above its buttons.
    column->addStretch(1);
    column->addLayout(SheetDialog::buttonRow(cancel, saveButton));
    // Needs both the fields and the save button to exist. It also replaces the default wording of
    // BriefFields with that of the project's kind.
    refresh();
}

BriefEditor* BriefEditor::open(const Project& project, QWidget* parent)
{
    auto* editor = new BriefEditor(project);
    SheetDialog* dialog = SheetDialog::present(editor, parent);
    // Cancelling ends in accept too, so the dialog's result does not tell whether the brief was
    // saved.
    connect(editor, &BriefEditor::closeRequested, dialog, &QDialog::accept);
    return editor;
}

void BriefEditor::refresh()
{
    // Runs on each keystroke as well; setKind changes labels and placeholders but not texts, so
    // the cursor stays where it is.
    brief->setKind(rules.kind);
    saveButton->setEnabled(rules.canSave());
}

void BriefEditor::save()
{
    // The button is disabled in this case, but save is public and can be called without it.
    if (!rules.canSave())
        return;
    rules.save();
    emit closeRequested();
}
