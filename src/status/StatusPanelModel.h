#pragma once
#include "runs/BackgroundRuns.h"
#include "ui/VoiceState.h"
#include "ui/SidebarItem.h"
#include "records/Project.h"
#include "sessions/PendingApproval.h"
#include "records/RateLimits.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

class ProjectStore;
class Store;

// The rules of the status panel that a left click on the tray icon opens: what the waiting card
// says, which permission requests and runs show, the voice app's controls, the recent projects
// and the quick idea with its chosen project. One model per opening: the panel makes a new one
// each time, so a half-typed idea is gone with the panel. The widgets only show it and call it.
// Main thread only.
class StatusPanelModel : public QObject {
    Q_OBJECT
public:
    // The card on top: what waits, and the first result to accept.
    struct WaitingCard {
        int count = 0;
        QString title;    // "2 warten auf dich" or "Nichts wartet auf dich"
        QString subtitle; // "<project>: <task>" of the first result; empty without one
        QString symbol;   // "hand.point.right.fill" or "checkmark.circle"
        bool highlight = false;
        bool chevron = false;
        bool operator==(const WaitingCard&) const = default;
    };

    // One running background run.
    struct RunRow {
        BackgroundRuns::RunPtr run;
        QString title;
        QString step; // the last step's text, or "startet …"
        QDateTime started;
    };

    // The voice tile's controls by the voice app's state.
    enum class VoiceControls { none, start, finish, full };

    // How the voice app is driven; the voice bridge unless tests record the calls.
    struct VoiceSeams {
        std::function<void(const QStringList& arguments)> send;
        std::function<void()> launch;
        std::function<void()> showWindow;
        std::function<VoiceState()> state;
    };
    static VoiceSeams& voiceSeams();

    static constexpr int kMaxApprovals = 2;
    static constexpr int kMaxRuns = 3;
    static constexpr int kMaxRecent = 3;
    static constexpr int kSavedMs = 2000;
    static constexpr int kVoiceDelayMs = 400;
    static constexpr int kWidth = 340;

    explicit StatusPanelModel(Store& store, QObject* parent = nullptr);

    Store& store() const { return live; }

    // Active projects, most recently active first: a project's activity is the later of its
    // creation and its newest active task's change; equal activity keeps the store's order.
    static QList<Project> recent(const ProjectStore& projects);
    // What stands in place of the idea's project picker while there is no active project.
    static std::optional<QString> ideaHint(const ProjectStore& projects);
    static WaitingCard waitingCard(const Store& store, const ProjectStore& projects, const QDateTime& now);
    // The first two permission requests; the card counts them all.
    static QList<PendingApproval> approvals(const Store& store);
    // The first three of the running runs.
    static QList<RunRow> runRows(const QList<BackgroundRuns::RunPtr>& active);
    // Time since `started`, counting up: "0:05", "12:40", "1:02:03".
    static QString elapsed(const QDateTime& started, const QDateTime& now);
    static VoiceControls voiceControls(const VoiceState& state);
    // The idea's microphone shows while the voice tool is installed and works while its app runs.
    static bool micShown(const VoiceState& state);
    static bool micEnabled(const VoiceState& state);
    // The Codex chip shows once Codex reported a five-hour or weekly use.
    static bool showsCodexChip(const RateLimits& codex);

    // The quick idea of this opening.
    const QString& idea() const { return ideaText; }
    void setIdea(const QString& text);
    const std::optional<QUuid>& target() const { return chosen; }
    void setTarget(const std::optional<QUuid>& project);
    // Chooses the most recently active project unless one is chosen already.
    void preselect();
    bool saved() const { return savedShown; }
    bool canSave() const;
    // Files the trimmed idea in the chosen project, empties the field and shows "Gemerkt" for
    // 2 s; false, keeping the text, when it is blank or no active project is chosen.
    bool save();
    // A voice dictation's text: after one space when the field holds text, else alone.
    void appendCapture(const QString& text);

    // Navigation: each closes the panel first.
    void go(const SidebarItem& item);
    void buildFunnel();
    void showRun(const BackgroundRuns::RunPtr& run);

    // The voice tile's actions. Paste and dictate close the panel and act 0.4 s later, so the
    // text lands where the user was writing; the others act at once and leave it open.
    void pasteLastDictation();
    void dictate();
    void startVoiceApp();
    void finishDictation();
    void showVoiceWindow();
    // The idea's microphone: stops a capture that runs, else dictates into the field.
    void captureIdea();

signals:
    void changed();
    // The panel should close now, before anything opens.
    void closeRequested();

private:
    Store& live;
    QString ideaText;
    std::optional<QUuid> chosen;
    bool savedShown = false;
};
