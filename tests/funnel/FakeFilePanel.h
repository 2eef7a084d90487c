#pragma once
#include "ui/FilePanel.h"

#include <QStringList>

// Answers the open panels without a window and records what they were asked.
class FakeFilePanel : public FilePanel {
public:
    // Installs a fake and returns it; the panel lives until the next install.
    static FakeFilePanel& install(std::optional<QString> answer)
    {
        auto panel = std::make_unique<FakeFilePanel>();
        panel->answer = std::move(answer);
        FakeFilePanel& installed = *panel;
        FilePanel::install(std::move(panel));
        return installed;
    }

    std::optional<QString> chooseFolder(const QString& startFolder, const QString& prompt) override
    {
        asked << QStringLiteral("folder %1 %2").arg(startFolder, prompt);
        return answer;
    }
    std::optional<QString> chooseFile(const QString& nameFilter) override
    {
        asked << QStringLiteral("file %1").arg(nameFilter);
        return answer;
    }

    std::optional<QStringList> chooseFiles() override
    {
        asked << QStringLiteral("files");
        return files;
    }

    std::optional<QString> answer;
    std::optional<QStringList> files;
    QStringList asked;
};
