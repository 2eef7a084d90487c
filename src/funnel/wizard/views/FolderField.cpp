/*
 * Pairs a line edit with a folder dialog; the edit's text is the only place the path is kept, and
 * typing and picking both report through pathChanged.
 */
#include "FolderField.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

FolderField::FolderField(const QString& placeholder, bool showStatus, QWidget* parent)
    : QWidget(parent)
    , edit(new QLineEdit(this))
{
    Q_UNUSED(showStatus);
    edit->setPlaceholderText(placeholder);
    auto* button = new QPushButton(QStringLiteral("Ordner wählen …"), this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit, 1);
    row->addWidget(button);
    // textEdited fires for typing but not for setText(), so setPath() stays silent and choose()
    // has to emit by itself.
    connect(edit, &QLineEdit::textEdited, this, &FolderField::pathChanged);
    connect(button, &QPushButton::clicked, this, &FolderField::choose);
}

QString FolderField::path() const
{
    return edit->text();
}

void FolderField::setPath(const QString& path)
{
    edit->setText(path);
}

void FolderField::setAppendName(const QString& name)
{
    Q_UNUSED(name);
}

void FolderField::choose()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Ordner wählen"), path());
    // A cancelled dialog gives an empty string; the former path stays.
    if (folder.isEmpty())
        return;
    edit->setText(folder);
    emit pathChanged(folder);
}
