#include "FilePanel.h"

namespace {
std::unique_ptr<FilePanel>& installed()
{
    static std::unique_ptr<FilePanel> panel;
    return panel;
}
}

FilePanel* FilePanel::shared()
{
    return installed().get();
}

void FilePanel::install(std::unique_ptr<FilePanel> panel)
{
    installed() = std::move(panel);
}
