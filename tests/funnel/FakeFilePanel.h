#pragma once
#include "ui/FilePanel.h"

#include <QStringList>
#include <memory>

// Answers the open panels without a window and records what they were asked.
struct FakeFilePanel {
    // Fills FilePanel's upcalls with a fake and returns it; the fake lives until the next install.
    static FakeFilePanel& install(std::optional<QString> answer)
    {
        static std::unique_ptr<FakeFilePanel> installed;
        installed = std::make_unique<FakeFilePanel>();
        FakeFilePanel* panel = installed.get();
        panel->answer = std::move(answer);
        FilePanel::upcalls() = {
            .chooseFolder = [panel](const QString& startFolder, const QString& prompt) {
                panel->asked << QStringLiteral("folder %1 %2").arg(startFolder, prompt);
                return panel->answer;
            },
            .chooseFile = [panel](const QString& nameFilter) {
                panel->asked << QStringLiteral("file %1").arg(nameFilter);
                return panel->answer;
            },
            .chooseFiles = [panel] {
                panel->asked << QStringLiteral("files");
                return panel->files;
            },
        };
        return *panel;
    }

    std::optional<QString> answer;
    std::optional<QStringList> files;
    QStringList asked;
};
