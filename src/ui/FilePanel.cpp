/*
 * Passes each request to the function stored in one shared set of upcalls, which starts out empty;
 * an unset function answers like a cancelled panel, so callers have one case to handle.
 */
#include "FilePanel.h"

FilePanel::Upcalls& FilePanel::upcalls()
{
    static Upcalls wired;
    return wired;
}

std::optional<QString> FilePanel::chooseFolder(const QString& startFolder, const QString& prompt)
{
    const auto& choose = upcalls().chooseFolder;
    return choose ? choose(startFolder, prompt) : std::nullopt;
}

std::optional<QString> FilePanel::chooseFile(const QString& nameFilter)
{
    const auto& choose = upcalls().chooseFile;
    return choose ? choose(nameFilter) : std::nullopt;
}

std::optional<QStringList> FilePanel::chooseFiles()
{
    const auto& choose = upcalls().chooseFiles;
    return choose ? choose() : std::nullopt;
}
