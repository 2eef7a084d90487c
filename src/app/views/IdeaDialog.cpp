/*
 * Collects an idea and a project in a form and passes both to Intents::addIdea. ask() creates the
 * dialog on the heap and returns at once, so the outcome is handled in accept(): a refusal is
 * written into the form, a success is announced as a user notice and closes the dialog.
 */
#include "IdeaDialog.h"
#include "app/Intents.h"
#include "ui/views/BrandStyle.h"
#include "core/AppEvents.h"
#include "core/UuidText.h"
#include "platform/DisplayPlatform.h"
#include "projects/ProjectStore.h"
#include "ui/views/BringToFront.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

IdeaDialog::IdeaDialog(const QString& text, const std::optional<QUuid>& project, QWidget* parent)
    : QDialog(parent)
    , idea(new QPlainTextEdit(text))
    , projects(new QComboBox)
    , problem(new QLabel)
{
    setWindowTitle(QStringLiteral("Idee festhalten"));
    BrandStyle::applyRoot(this);
    // Each entry carries its project's id as upper-case text. The preselection below and accept()
    // both work with that text, so the format must match in all three places.
    for (const Project& each : ProjectStore::shared().activeProjects())
        projects->addItem(each.name, UuidText::upper(each.id));
    if (project)
        projects->setCurrentIndex(projects->findData(UuidText::upper(*project)));
    // Tab moves on to the project list instead of typing a tab into the idea.
    idea->setTabChangesFocus(true);
    problem->setTextFormat(Qt::PlainText);
    problem->setWordWrap(true);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Idee"), idea);
    form->addRow(QStringLiteral("Projekt"), projects);
    form->addRow(problem);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("Festhalten"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &IdeaDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &IdeaDialog::reject);
    form->addRow(buttons);
    resize(440, 260);
}

bool IdeaDialog::ask(const QString& text, const std::optional<QUuid>& project)
{
    if (DisplayPlatform::isHeadless(QGuiApplication::platformName().toUtf8()))
        return false;
    auto* dialog = new IdeaDialog(text, project);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    bringToFront(dialog);
    return true;
}

void IdeaDialog::accept()
{
    // With nothing selected currentData() is invalid, and its toString() passes an empty project
    // id on.
    const Intent::Reply reply = Intents::addIdea(idea->toPlainText(), projects->currentData().toString());
    // Returning without calling the base class keeps the dialog open with the typed text, so the
    // user can correct it and try again.
    if (reply.status != Intent::Reply::done) {
        problem->setText(reply.text);
        return;
    }
    Q_EMIT AppEvents::shared().userNotice(QStringLiteral("NUBRIK"), reply.text);
    QDialog::accept();
}
