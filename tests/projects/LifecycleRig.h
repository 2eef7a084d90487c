#pragma once
#include "FakeAgents.h"
#include "TestEnv.h"
#include "agents/AgentRun.h"
#include "platform/Clipboard.h"
#include "projects/ProjectStore.h"
#include "agents/AgentSession.h"

#include <QDir>
#include <QTimer>
#include <memory>
#include <vector>

// Wires the task lifecycle to recorders: notifications, the quality gate, learned feedback,
// terminal windows, background starts and resumes, the clipboard and live sessions. Fake
// claude and codex are on the search path, so starts pass the install check.
class LifecycleRig {
public:
    struct Notice {
        QString title;
        QString body;
        bool sound = false;
    };
    struct Start {
        Agent agent;
        QString folder;
        AgentRun::Options options;
        std::optional<QString> resume;
    };

    // What was recorded, and how the fakes answer; fresh after every `wire`.
    struct Records {
        QList<Notice> notices;
        QList<PipelineTask> gated;
        QStringList learned;
        QList<QPair<QString, QString>> windows; // folder, command line
        QList<Start> starts;                     // background starts and resumes
        QStringList focused;
        QStringList pasted;
        QList<QUuid> stopRequests;
        QList<QUuid> drafted;
        bool backgroundRuns = true;
        bool draftsWanted = false;
        // Ttys whose terminal can be brought to the front.
        QStringList terminals;
        // The answer to stop requests: whether a background run of the task was running.
        bool runToStop = false;
    };
    Records r;

    ~LifecycleRig() { unwire(); }

    void wire(const QStringList& agents = {"claude", "codex"})
    {
        r = {};
        liveSessions.clear();
        shell.usePath({shell.folderWith(agents)});
        ProjectStore& store = ProjectStore::shared();
        store.answerProjectLookups();
        store.upcalls = {};
        store.upcalls.notify = [this](const QString& title, const QString& body, bool sound) {
            r.notices.append({title, body, sound});
        };
        store.upcalls.session = [this](const QString& id) -> AgentSession* {
            for (const auto& session : liveSessions)
                if (session->id == id)
                    return session.get();
            return nullptr;
        };
        store.upcalls.afterHandIn = [this](const PipelineTask& task) { r.gated.append(task); };
        store.upcalls.learn = [this](const QString& feedback, const Project&) { r.learned.append(feedback); };
        store.upcalls.resumeInBackground = [this](Agent agent, const QString& folder, const AgentRun::Options& options,
                                                const QString& resume) {
            if (r.backgroundRuns)
                r.starts.append({agent, folder, options, resume});
            return r.backgroundRuns;
        };
        store.upcalls.stopRun = [this](const QUuid& id) {
            r.stopRequests.append(id);
            return r.runToStop;
        };
        store.upcalls.draftsWanted = [this](const Project&) { return r.draftsWanted; };
        store.upcalls.generateDrafts = [this](const Project& project) { r.drafted.append(project.id); };

        AgentRun::Upcalls& run = AgentRun::upcalls();
        run = {};
        run.runInNewWindow = [this](const QString& folder, const QString& command) { r.windows.append({folder, command}); };
        run.startInBackground = [this](Agent agent, const QString& folder, const AgentRun::Options& options) {
            if (r.backgroundRuns)
                r.starts.append({agent, folder, options, std::nullopt});
            return r.backgroundRuns;
        };
        run.focusTerminal = [this](const QString& tty, const TerminalControl::Answer& shown) {
            r.focused.append(tty);
            // Answers later, on the main thread, as terminal control does.
            QTimer::singleShot(0, [shown, found = r.terminals.contains(tty)] { shown(found); });
        };
        Clipboard::upcalls().setText = [&pasted = r.pasted](const QString& text) { pasted.append(text); };
    }

    // A fresh home with an empty, saving store, and the recorders wired.
    void freshStore()
    {
        TestEnv::freshHome();
        ProjectStore::persist = true;
        ProjectStore::shared().reload();
        wire();
    }

    void unwire()
    {
        ProjectStore::shared().upcalls = {};
        AgentRun::upcalls() = {};
        Clipboard::upcalls() = {};
    }

    AgentSession* addSession(const QString& id, const QString& cwd, Agent agent, std::optional<QString> tty = std::nullopt)
    {
        liveSessions.push_back(std::make_unique<AgentSession>(id, cwd, agent));
        liveSessions.back()->state = SessionState::working;
        liveSessions.back()->tty = tty;
        return liveSessions.back().get();
    }

    // A registered project in a new folder below the test home.
    static Project project(const QString& name = "Kunde", std::optional<Agent> agent = std::nullopt)
    {
        const QString folder = TestEnv::home() + "/projekte/" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QDir().mkpath(folder);
        ProjectStore& store = ProjectStore::shared();
        Project project = store.addProject(name, folder, "Ein Ziel");
        project.agent = agent;
        store.updateProject(project);
        return *store.project(project.id);
    }

    static PipelineTask addTask(const Project& project, const QString& title, Stage stage,
                                std::optional<BuildStep> step = std::nullopt)
    {
        PipelineTask task;
        task.projectID = project.id;
        task.title = title;
        task.stage = stage;
        task.step = step;
        ProjectStore::shared().addTask(task);
        return task;
    }

    static PipelineTask stored(const PipelineTask& task) { return *ProjectStore::shared().task(task.id); }

private:
    FakeLoginShell shell;
    std::vector<std::unique_ptr<AgentSession>> liveSessions;
};
