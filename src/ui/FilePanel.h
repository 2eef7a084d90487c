#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The desktop's open panels as core code sees them. Their calls are upcalls: the shell fills them
// at start with the real dialogs, tests with recorders that pick or cancel without a window.
// Main thread; each call blocks until the user closes the panel.
namespace FilePanel {
struct Upcalls {
    // One folder, opened in `startFolder` (empty: the panel's own choice); new folders may be
    // created; the accept button reads `prompt`. Nothing when cancelled. Empty: always cancelled.
    std::function<std::optional<QString>(const QString& startFolder, const QString& prompt)> chooseFolder;
    // One file matching `nameFilter` (empty: any file). Nothing when cancelled. Empty: always
    // cancelled.
    std::function<std::optional<QString>(const QString& nameFilter)> chooseFile;
    // Any number of existing files of any type, in the panel's order. Nothing when cancelled.
    // Empty: always cancelled.
    std::function<std::optional<QStringList>()> chooseFiles;
};
Upcalls& upcalls();

std::optional<QString> chooseFolder(const QString& startFolder, const QString& prompt);
std::optional<QString> chooseFile(const QString& nameFilter);
std::optional<QStringList> chooseFiles();
}
