/*
 * Takes a text from the user and hands it to the planning run together with the project. Each
 * change of the text sets the button's state and is reported through textEdited, so that the text
 * can be kept outside the sheet. Both the cancel button and plan() end in closeRequested, which
 * open() connects to the dialog around the sheet.
 */
#include "PlanSheet.h"
#include "ui/Brand.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/SheetDialog.h"
#include "board/ProjectPageModel.h"
#include "projects/views/FramedEditor.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace M = ProjectPageModel;

PlanSheet::PlanSheet(const Project& project, const QString& text, QWidget* parent)
    : QWidget(parent), project(project), editor(new FramedEditor(140, 13)),
      cancel(new QPushButton(QStringLiteral("Abbrechen"))), planAction(new BrandPrimaryButton(QStringLiteral("Planen")))
{
    const Agent agent = M::effectiveAgent(project);
    setWindowTitle(M::planTitle(agent));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    QLabel* title = BrandText::label(M::planTitle(agent), Brand::font(17, QFont::Bold), Brand::text);
    title->setObjectName(QStringLiteral("title"));
    column->addWidget(title);
    QLabel* intro = BrandText::label(M::planIntro(agent), Brand::font(13), BrandText::secondary());
    intro->setObjectName(QStringLiteral("intro"));
    intro->setWordWrap(true);
    column->addWidget(intro);
    // Set before textChanged is connected, so the initial text is not reported as an edit; the
    // button's state is therefore set separately at the end.
    editor->editor()->setPlainText(text);
    column->addWidget(editor);
    cancel->setObjectName(QStringLiteral("cancel"));
    planAction->setObjectName(QStringLiteral("planen"));
    column->addLayout(SheetDialog::buttonRow(cancel, planAction));

    auto follow = [this] {
        planAction->setEnabled(M::canPlan(this->text()));
        emit textEdited(this->text());
    };
    connect(editor->editor(), &QPlainTextEdit::textChanged, this, follow);
    connect(cancel, &QPushButton::clicked, this, &PlanSheet::closeRequested);
    connect(planAction, &QPushButton::clicked, this, &PlanSheet::plan);
    planAction->setEnabled(M::canPlan(text));
}

PlanSheet* PlanSheet::open(const Project& project, const QString& text, QWidget* parent)
{
    auto* sheet = new PlanSheet(project, text);
    SheetDialog* dialog = SheetDialog::present(sheet, parent);
    // Cancelling and planning both accept the dialog, so its result does not tell them apart.
    connect(sheet, &PlanSheet::closeRequested, dialog, &QDialog::accept);
    sheet->editor->editor()->setFocus();
    return sheet;
}

QString PlanSheet::text() const
{
    return editor->editor()->toPlainText();
}

void PlanSheet::setText(const QString& text)
{
    // Raises textChanged, so the button and textEdited follow as they do for typing.
    editor->editor()->setPlainText(text);
}

void PlanSheet::plan()
{
    // The method is public and can be called while the button is disabled, so it tests the text
    // itself.
    if (!M::canPlan(text()))
        return;
    M::plan(project, text());
    // Has to follow the planning call, which still reads the text. Clearing also reports an empty
    // text through textEdited.
    editor->editor()->clear();
    emit closeRequested();
}
