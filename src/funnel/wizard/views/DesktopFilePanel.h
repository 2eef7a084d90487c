#pragma once
#include "ui/FilePanel.h"

// The open panels as the desktop's file dialogs, modal to the active window.
class DesktopFilePanel : public FilePanel {
public:
    std::optional<QString> chooseFolder(const QString& startFolder, const QString& prompt) override;
    std::optional<QString> chooseFile(const QString& nameFilter) override;
    std::optional<QStringList> chooseFiles() override;
};
