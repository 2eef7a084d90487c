/*
 * Runs modal file dialogs and turns their outcome into an optional. A value means the user
 * accepted a selection; cancelling gives nullopt, so callers need no separate test for an empty
 * path.
 */
#include "DesktopFilePanel.h"

#include <QApplication>
#include <QFileDialog>

namespace {
std::optional<QString> run(QFileDialog& dialog)
{
    // exec blocks in its own event loop until the dialog closes, so the dialog can live on the
    // caller's stack.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}
}

std::optional<QString> DesktopFilePanel::chooseFolder(const QString& startFolder, const QString& prompt)
{
    QFileDialog dialog(QApplication::activeWindow(), QString(), startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, prompt);
    return run(dialog);
}

std::optional<QString> DesktopFilePanel::chooseFile(const QString& nameFilter)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Without a filter the dialog keeps its default and lists files of every type.
    if (!nameFilter.isEmpty())
        dialog.setNameFilter(nameFilter);
    return run(dialog);
}

std::optional<QStringList> DesktopFilePanel::chooseFiles()
{
    const QStringList files = QFileDialog::getOpenFileNames(QApplication::activeWindow());
    if (files.isEmpty())
        return std::nullopt;
    return files;
}
