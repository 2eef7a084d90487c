#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The open panels as the desktop's file dialogs, modal to the active window; the shell fills
// FilePanel's upcalls with these.
namespace DesktopFilePanel {
std::optional<QString> chooseFolder(const QString& startFolder, const QString& prompt);
std::optional<QString> chooseFile(const QString& nameFilter);
std::optional<QStringList> chooseFiles();
}
