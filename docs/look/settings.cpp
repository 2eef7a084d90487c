// Renders einstellungen.png, usage.png, ki-agenten-einstellungen.png and ki-agenten-karten.png
// (see README.md here): the settings page on a fresh home, the usage page over the demo limits
// and a seven-day log fixture, the section "KI-Agenten" with both agents found, and the agent
// choice controls of the four demo tasks, in a temporary home folder.
#include "LookApp.h"
#include "agents/AgentCheck.h"
#include "agents/AgentEnv.h"
#include "agents/views/AgentHintView.h"
#include "agents/views/AgentSettingsSection.h"
#include "agents/views/HandoffSplitButton.h"
#include "agents/views/MainAgentToggle.h"
#include "agents/views/TaskAgentChip.h"
#include "app/Brand.h"
#include "app/views/BrandCard.h"
#include "app/views/BrandText.h"
#include "dashboard/views/SettingsView.h"
#include "dashboard/views/UsageView.h"
#include "diagnostics/ScreenshotDemo.h"
#include "projects/ProjectStore.h"
#include "sessions/Installer.h"
#include "sessions/Store.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The login shell's search path becomes `folder` alone, so only the tools there are found.
void useTools(const QString& folder, const QString& home)
{
    const QString shell = home + "/login-shell";
    QFile::remove(shell);
    QFile script(shell);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\nPATH='" + folder.toUtf8() + "'\n/bin/sh -c \"$2\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("SHELL", shell.toUtf8());
    AgentEnv::resetCaches();
    AgentCheck::shared().refresh(true);
    while (AgentCheck::shared().checking())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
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

// The four demo tasks of the board, all of project `projectID`.
QList<PipelineTask> demoTasks(const QUuid& projectID)
{
    const Agent standard = standardAgent();
    const auto task = [&](const char* title, const char* details, Stage stage) {
        PipelineTask made;
        made.projectID = projectID;
        made.title = QString::fromUtf8(title);
        made.details = QString::fromUtf8(details);
        made.stage = stage;
        return made;
    };
    QList<PipelineTask> tasks{task("Kontaktformular bauen", "Name, E-Mail, Nachricht, Danke-Seite", Stage::ready),
                              task("Hero-Bild erzeugen", "Foto-Stil passend zur Marke", Stage::backlog),
                              task("Checkout anbinden", "Stripe-Testmodus", Stage::backlog),
                              task("Mobile Navigation", "390 px", Stage::backlog)};
    tasks[2].agentOverride = other(standard);
    tasks[3].agent = standard;
    tasks[3].feedback = {QStringLiteral("Menü springt"), QStringLiteral("Menü überdeckt Logo")};
    return tasks;
}

// One card per task: its title with the chip, then the split button and the hint.
QWidget* taskCard(const PipelineTask& task, QWidget* parent)
{
    auto* card = new BrandCard(parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->addWidget(BrandText::label(task.title, Brand::font(13, QFont::DemiBold), Brand::text, card));
    head->addStretch(1);
    head->addWidget(new TaskAgentChip(task, card));
    column->addLayout(head);
    auto* button = new QHBoxLayout;
    button->addWidget(new HandoffSplitButton(task, false, card));
    button->addStretch(1);
    column->addLayout(button);
    column->addWidget(new AgentHintView(task, card));
    return card;
}

QWidget* framed(QWidget* content)
{
    auto* frame = new QWidget;
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(content);
    column->addStretch(1);
    return frame;
}
}

int main(int argc, char** argv)
{
    qunsetenv("CODEX_HOME");
    const LookApp look(argc, argv);
    const QString home = look.home();
    const QString empty = home + "/leer";
    QDir().mkpath(empty);
    useTools(empty, home);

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
    useTools(tools, home);
    std::unique_ptr<QWidget> section(framed(new AgentSettingsSection));
    section->resize(760, 760);
    ok = look.save(*section, QStringLiteral("ki-agenten-einstellungen.png")) && ok;

    ProjectStore::persist = false;
    ProjectStore& projects = ProjectStore::shared();
    projects.answerProjectLookups();
    const Project project = projects.addProject(QStringLiteral("yoga-retreat"), home + "/yoga-retreat", QString());
    auto* board = new QWidget;
    auto* column = new QVBoxLayout(board);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new MainAgentToggle(project.id, board));
    for (const PipelineTask& task : demoTasks(project.id))
        column->addWidget(taskCard(task, board));
    std::unique_ptr<QWidget> cards(framed(board));
    cards->resize(560, 520);
    ok = look.save(*cards, QStringLiteral("ki-agenten-karten.png")) && ok;
    return ok ? 0 : 1;
}
