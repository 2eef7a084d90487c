// Renders einstellungen.png, usage.png, ki-agenten-einstellungen.png and ki-agenten-karten.png
// (see README.md here): the settings page on a fresh home, the usage page over the demo limits
// and a seven-day log fixture, the section "KI-Agenten" with both agents found, and the agent
// toggle over the four demo task cards, in a temporary home folder.
#include "FakeLoginShell.h"
#include "LookApp.h"
#include "agents/AgentCheck.h"
#include "agents/AgentEnv.h"
#include "dashboard/views/SettingsView.h"
#include "dashboard/views/UsageView.h"
#include "diagnostics/ScreenshotDemo.h"
#include "diagnostics/views/SnapshotScreens.h"
#include "projects/ProjectStore.h"
#include "agents/Installer.h"
#include "sessions/Store.h"

#include <QDir>
#include <QFile>

namespace {
void waitForCheck()
{
    while (AgentCheck::shared().checking())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// The login shell's search path becomes `folder` alone, so only the tools there are found.
void useTools(FakeLoginShell& shell, const QString& folder)
{
    // A check under way (a settings page shown asks for one) would keep the old search path and
    // take the place of the fresh one.
    waitForCheck();
    shell.usePath({folder});
    AgentCheck::shared().refresh(true);
    waitForCheck();
    AgentEnv::find(QStringLiteral("claude"));
    AgentEnv::find(QStringLiteral("codex"));
}

// Claude Code's log of the last seven days: a busier day now and then.
void writeWeekOfLogs(const QString& home)
{
    const QString folder = home + "/.claude/projects/demo";
    QDir().mkpath(folder);
    QFile log(folder + "/woche.jsonl");
    log.open(QIODevice::WriteOnly);
    const qint64 outputs[] = {180000, 420000, 90000, 760000, 1250000, 310000, 640000};
    const QDateTime today = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 7; ++i) {
        const QString stamp = today.addDays(i - 6).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
        for (int message = 0; message < 3 + i; ++message)
            log.write("{\"timestamp\":\"" + stamp.toUtf8() + "\",\"message\":{\"usage\":{\"input_tokens\":"
                      + QByteArray::number(outputs[i] / 9) + ",\"output_tokens\":" + QByteArray::number(outputs[i] / 3)
                      + ",\"cache_read_input_tokens\":" + QByteArray::number(outputs[i] * 4)
                      + ",\"cache_creation_input_tokens\":" + QByteArray::number(outputs[i] / 6) + "}}}\n");
    }
}

}

int main(int argc, char** argv)
{
    qunsetenv("CODEX_HOME");
    const LookApp look(argc, argv);
    const QString home = look.home();
    const QString empty = home + "/leer";
    QDir().mkpath(empty);
    FakeLoginShell shell;
    useTools(shell, empty);

    Store store;
    store.setNotifier([](const QString&, const QString&, DesktopNotifier::Sound) {});
    SettingsView settings(store);
    settings.resize(820, 1300);
    bool ok = look.save(settings, QStringLiteral("einstellungen.png"));

    ScreenshotDemo::addLimits(store);
    writeWeekOfLogs(home);
    store.refreshUsage();
    while (store.usageScanRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    UsageView usage(store);
    usage.resize(900, 760);
    ok = look.save(usage, QStringLiteral("usage.png")) && ok;

    const QString tools = home + "/bin";
    QDir().mkpath(tools);
    for (const char* tool : {"claude", "codex"})
        QFile::link(QStringLiteral(NUBRIK_FIXTURE_BIN "/") + QString::fromLatin1(tool), tools + "/" + tool);
    Installer::install();
    useTools(shell, tools);
    std::unique_ptr<QWidget> section(SnapshotScreens::agentSection());
    section->resize(760, 760);
    ok = look.save(*section, QStringLiteral("ki-agenten-einstellungen.png")) && ok;

    ProjectStore::persist = false;
    ProjectStore& projects = ProjectStore::shared();
    projects.answerProjectLookups();
    const Project project = projects.addProject(QStringLiteral("yoga-retreat"), home + "/yoga-retreat", QString());
    std::unique_ptr<QWidget> cards(SnapshotScreens::agentCards(project));
    cards->resize(560, 520);
    ok = look.save(*cards, QStringLiteral("ki-agenten-karten.png")) && ok;
    return ok ? 0 : 1;
}
