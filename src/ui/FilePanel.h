#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The desktop's open panels as core code sees them: the app installs the real dialogs, tests
// install a recorder that picks or cancels without a window. Main thread; both calls block
// until the user closes the panel.
class FilePanel {
public:
    virtual ~FilePanel() = default;

    // One folder, opened in `startFolder` (empty: the panel's own choice); new folders may be
    // created; the accept button reads `prompt`. Nothing when cancelled.
    virtual std::optional<QString> chooseFolder(const QString& startFolder, const QString& prompt) = 0;
    // One file matching `nameFilter` (empty: any file). Nothing when cancelled.
    virtual std::optional<QString> chooseFile(const QString& nameFilter) = 0;
    // Any number of existing files of any type, in the panel's order. Nothing when cancelled.
    virtual std::optional<QStringList> chooseFiles() = 0;

    // The installed panel; nullptr until one is installed.
    static FilePanel* shared();
    // Replaces the installed panel (nullptr removes it).
    static void install(std::unique_ptr<FilePanel> panel);
};
