/*
 * Builds a dialog with a text preview, a project list and two buttons, and files the text when it
 * is accepted. Each list entry carries the project's id as its data, so accept() reads back an id
 * and not a name. The preview is shortened for display only; the member `text` keeps what is
 * filed.
 */
#include "SelectionIdeaDialog.h"
#include "ui/Brand.h"
#include "status/SelectionIdea.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/BrandText.h"
#include "platform/DisplayPlatform.h"
#include "projects/ProjectStore.h"
#include "ui/views/BringToFront.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SelectionIdeaDialog::SelectionIdeaDialog(const QString& text, QWidget* parent)
    : QDialog(parent)
    , text(text)
    , preview(BrandText::label(SelectionIdea::preview(text), Brand::font(12), Brand::muted))
    , projects(new QComboBox)
{
    setWindowTitle(SelectionIdea::kTitle);
    BrandStyle::applyRoot(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    column->addWidget(BrandText::label(SelectionIdea::kTitle, Brand::font(14, QFont::Bold), Brand::text));
    preview->setObjectName(QStringLiteral("preview"));
    preview->setWordWrap(true);
    preview->setMaximumWidth(360);
    column->addWidget(preview);
    // The order of the choices decides the preselection, since a combo box selects the first item
    // added to it.
    for (const Project& project : SelectionIdea::choices(ProjectStore::shared()))
        projects->addItem(project.name, project.id);
    projects->setFixedSize(kProjectBoxSize);
    // The box was created without a parent; adding it to this layout makes the dialog its parent
    // and owner.
    column->addWidget(projects);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    remember = buttons->addButton(QStringLiteral("Merken"), QDialogButtonBox::AcceptRole);
    remember->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &SelectionIdeaDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SelectionIdeaDialog::reject);
    column->addSpacing(4);
    column->addWidget(buttons);
}

bool SelectionIdeaDialog::ask(const QString& text)
{
    if (DisplayPlatform::isHeadless(QGuiApplication::platformName().toUtf8()))
        return false;
    auto* dialog = new SelectionIdeaDialog(text);
    // The dialog has no parent to delete it, so it has to delete itself on closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    bringToFront(dialog);
    return true;
}

void SelectionIdeaDialog::accept()
{
    // With no project in the list currentData() is an invalid QVariant, and the idea is filed with
    // nullopt in place of a project id.
    const QVariant chosen = projects->currentData();
    SelectionIdea::file(text, chosen.isValid() ? std::optional<QUuid>(chosen.toUuid()) : std::nullopt);
    QDialog::accept();
}
