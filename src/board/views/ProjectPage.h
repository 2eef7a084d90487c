#pragma once
#include "records/Project.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <optional>

class AttentionBanner;
class BriefEditor;
class BriefingSheet;
class DraftsSheet;
class KanbanBoard;
class PlanSheet;
class ProjectHeader;
class PublishSheet;
class QLabel;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class StepBar;
class Store;
class TaskEditor;

// The page of one project in the main window: its header, the build-step bar of a web project,
// the banner of tasks waiting for acceptance and the project's board; an unknown project shows
// only "Projekt nicht gefunden". It opens the task editor, the plan, publish, design-drafts,
// briefing and Steckbrief sheets, each a window-modal dialog on a copy of the project, one of a
// kind at a time, and acts on the store's requests to open its briefing or design drafts.
// Everything it shows follows the stores; it owns nothing that outlives it.
class ProjectPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBriefingDelayMs = 400;
    static constexpr int kDraftsDelayMs = 500;

    explicit ProjectPage(const QString& projectId, QWidget* parent = nullptr);
    // With the live sessions of `sessions` instead of the app's store.
    ProjectPage(const QString& projectId, Store& sessions, QWidget* parent = nullptr);

    QUuid projectId() const { return shownId; }
    // Shows another project; its git state is read and a briefing request for it is served.
    void setProjectId(const QString& projectId);

    ProjectHeader* header() const { return head; }
    StepBar* stepBar() const { return steps; }
    AttentionBanner* banner() const { return waiting; }
    KanbanBoard* board() const { return boardView; }
    QLabel* missingLabel() const { return missing; }
    // Whether the page shows the project (false: only "Projekt nicht gefunden").
    bool showsProject() const;
    const QString& planText() const { return planDraft; }

    // The open sheets; nullptr while none of that kind is open.
    TaskEditor* taskEditor() const;
    PlanSheet* planSheet() const;
    PublishSheet* publishSheet() const;
    DraftsSheet* draftsSheet() const;
    BriefingSheet* briefingSheet() const;
    BriefEditor* briefEditor() const;

    // The page's sheets, each opened unless one of its kind is open.
    void openNewTask();
    void openPlan();
    void openBrief();
    void openPublish();
    void openBriefing();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* contentPage();
    void makeBoard();
    void follow();
    void storeChanged();
    // Serves the sheet requests for this project while the page is on screen.
    void takeRequests();
    void takeBriefingRequest();
    void takeDraftsRequest();
    void openBriefingFor(const Project& project);
    void openDraftsFor(const Project& project);
    std::optional<Project> shownProject() const;

    Store& sessions;
    QUuid shownId;
    QStackedWidget* pages;
    QLabel* missing;
    QWidget* content = nullptr;
    // Holds `content`; scrolls it where the window is lower than the page's minimum.
    QWidget* contentHost = nullptr;
    QVBoxLayout* contentColumn = nullptr;
    ProjectHeader* head = nullptr;
    QWidget* stepBox = nullptr;
    StepBar* steps = nullptr;
    AttentionBanner* waiting = nullptr;
    KanbanBoard* boardView = nullptr;
    QString planDraft;

    // The delayed openings of requested sheets; they go with the page.
    QTimer* briefingTimer;
    QTimer* draftsTimer;
    std::optional<Project> requestedBriefing;
    std::optional<Project> requestedDrafts;

    QPointer<TaskEditor> editor;
    QPointer<PlanSheet> planner;
    QPointer<PublishSheet> publisher;
    QPointer<DraftsSheet> drafts;
    QPointer<BriefingSheet> briefing;
    QPointer<BriefEditor> brief;
};
