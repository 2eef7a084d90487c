#include "FilePanel.h"

FilePanel::Links& FilePanel::links()
{
    static Links wired;
    return wired;
}

std::optional<QString> FilePanel::chooseFolder(const QString& startFolder, const QString& prompt)
{
    const auto& choose = links().chooseFolder;
    return choose ? choose(startFolder, prompt) : std::nullopt;
}

std::optional<QString> FilePanel::chooseFile(const QString& nameFilter)
{
    const auto& choose = links().chooseFile;
    return choose ? choose(nameFilter) : std::nullopt;
}

std::optional<QStringList> FilePanel::chooseFiles()
{
    const auto& choose = links().chooseFiles;
    return choose ? choose() : std::nullopt;
}
