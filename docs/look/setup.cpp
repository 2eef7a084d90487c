// Renders the setup window "Einrichtung" three times (see README.md here): on a fresh machine
// with nothing installed, after "Installieren" found no terminal program, and with everything
// done but the framework, through the fake tools of tests/fixtures/bin in a temporary home
// folder.
#include "FakeLoginShell.h"
#include "LookApp.h"
#include "agents/AgentCheck.h"
#include "ui/Brand.h"
#include "ui/views/BrandStyle.h"
#include "core/Defaults.h"
#include "projects/ProjectStore.h"
#include "agents/CodexInstaller.h"
#include "agents/Installer.h"
#include "sessions/SetupModel.h"
#include "sessions/views/SetupAssistant.h"
#include "sessions/views/SetupView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <cstdio>

namespace {
void waitForCheck()
{
    while (!AgentCheck::shared().checked() || AgentCheck::shared().checking())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
}

void link(const QString& tool, const QString& folder)
{
    QFile::link(QStringLiteral(NUBRIK_FIXTURE_BIN "/") + tool, folder + "/" + tool);
}

// The whole column, not only what the window's height shows.
QImage picture(QWidget& window)
{
    auto* scroll = window.findChild<QScrollArea*>();
    window.resize(660, scroll->widget()->sizeHint().height());
    QApplication::processEvents();
    QImage image(window.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Brand::bg);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
}

int main(int argc, char** argv)
{
    qunsetenv("CODEX_HOME");
    const LookApp look(argc, argv);
    const QDir& out = look.out();
    ProjectStore::persist = false;
    Defaults::shared().set(kDefaultAgent, QStringLiteral("claude"));

    const QString empty = look.home() + "/leer";
    QDir().mkpath(empty);
    // The login shell's search path becomes one folder alone, so only the tools there are found.
    FakeLoginShell shell;
    shell.usePath({empty});
    SetupAssistant::show();
    waitForCheck();
    const bool fresh = picture(*SetupAssistant::window()).save(out.filePath(QStringLiteral("setup-fresh.png")));

    const QString tools = look.home() + "/bin";
    QDir().mkpath(tools);
    for (const char* tool : {"claude", "node"})
        link(QString::fromLatin1(tool), tools);
    QFile npm(tools + "/npm");
    npm.open(QIODevice::WriteOnly);
    npm.write("#!/bin/sh\necho 10.8.2\n");
    npm.close();
    npm.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    shell.usePath({tools});
    SetupModel::shared().recheck();
    waitForCheck();
    // No terminal program on the app's search path: "Installieren" for Codex starts nothing.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", empty.toUtf8());
    SetupAssistant::window()->findChild<SetupView*>()->primaryButton(SetupSteps::Kind::codex)->click();
    while (!SetupModel::shared().byHand())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    qputenv("PATH", path);
    const bool noTerminal = picture(*SetupAssistant::window()).save(out.filePath(QStringLiteral("setup-ohne-terminal.png")));

    for (const char* tool : {"codex", "codex-appserver"})
        link(QString::fromLatin1(tool), tools);
    QFile auth(CodexInstaller::home() + "/auth.json");
    QDir().mkpath(CodexInstaller::home());
    auth.open(QIODevice::WriteOnly);
    auth.write("{}");
    auth.close();
    Installer::install();
    CodexInstaller::installHooks(Installer::codexHookCommand());
    ProjectStore::shared().addProject(QStringLiteral("Bäckerei Sommer"), look.home() + "/baeckerei", QString());
    shell.usePath({tools});
    SetupModel::shared().recheck();
    waitForCheck();
    const bool done = picture(*SetupAssistant::window()).save(out.filePath(QStringLiteral("setup-done.png")));

    const bool all = fresh && noTerminal && done;
    if (!all)
        std::fprintf(stderr, "Konnte die Bilder nicht nach %s schreiben.\n", qPrintable(out.absolutePath()));
    return all ? 0 : 1;
}
