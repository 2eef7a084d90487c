/*
 * Shows one project and keeps it in step with the stores. follow() is the centre: it looks the
 * project up by shownId, switches between the content and the "missing" label, and refills header,
 * step bar, banner and board. Requests for a briefing or drafts sheet come from the shared
 * DashboardSelection; a visible page takes over those meant for its project, clears them there and
 * opens the sheet after a short delay. The sheets are held by weak pointers, which is how the page
 * knows whether one of a kind is still open.
 */
#include "ProjectPage.h"
#include "KanbanBoard.h"
#include "PlanSheet.h"
#include "ProjectHeader.h"
#include "PublishSheet.h"
#include "StepBar.h"
#include "TaskEditor.h"
#include "ui/Brand.h"
#include "ui/views/BareLayout.h"
#include "ui/views/BrandText.h"
#include "board/KanbanBoardModel.h"
#include "board/ProjectPageModel.h"
#include "funnel/assist/views/DraftsSheet.h"
#include "notch/views/AttentionBanner.h"
#include "projects/ProjectStore.h"
#include "projects/views/BriefEditor.h"
#include "projects/views/BriefingSheet.h"
#include "sessions/Store.h"
#include "ui/DashboardSelection.h"
#include "ui/views/Hairline.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QShowEvent>
#include <QVBoxLayout>
#include <utility>

namespace M = ProjectPageModel;

namespace {
// Starting such a timer again while it runs begins the wait anew, so a repeated request still ends
// in one timeout.
QTimer* delay(int ms, QObject* owner)
{
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    timer->setInterval(ms);
    return timer;
}
}

ProjectPage::ProjectPage(const QString& projectId, QWidget* parent)
    : ProjectPage(projectId, Store::shared(), parent)
{
}

ProjectPage::ProjectPage(const QString& projectId, Store& sessions, QWidget* parent)
    : QWidget(parent), sessions(sessions), shownId(QUuid::fromString(projectId)), pages(new QStackedWidget),
      missing(BrandText::label(M::kMissing, Brand::font(13), BrandText::secondary())),
      briefingTimer(delay(kBriefingDelayMs, this)), draftsTimer(delay(kDraftsDelayMs, this))
{
    setObjectName(QStringLiteral("projectPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pages);
    missing->setObjectName(QStringLiteral("missing"));
    missing->setAlignment(Qt::AlignCenter);
    pages->addWidget(missing);
    // contentPage() creates the header, step bar and banner, so it has to run before follow() at
    // the end of the constructor, which uses them all.
    contentHost = BareLayout::scrollingWhenLow(contentPage());
    pages->addWidget(contentHost);

    connect(briefingTimer, &QTimer::timeout, this, [this] {
        // The exchange empties the request before the sheet opens, so it is served once. An empty
        // request at the timeout opens nothing.
        if (requestedBriefing)
            openBriefingFor(*std::exchange(requestedBriefing, std::nullopt));
    });
    connect(draftsTimer, &QTimer::timeout, this, [this] {
        if (requestedDrafts)
            openDraftsFor(*std::exchange(requestedDrafts, std::nullopt));
    });
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, &ProjectPage::storeChanged);
    connect(&DashboardSelection::shared(), &DashboardSelection::sheetRequestsChanged, this, &ProjectPage::takeRequests);
    connect(&sessions, &Store::changed, this, [this] {
        if (showsProject())
            head->refreshFigures();
    });
    follow();
}

QWidget* ProjectPage::contentPage()
{
    content = new QWidget;
    contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    head = new ProjectHeader(sessions);
    contentColumn->addWidget(head);
    connect(head, &ProjectHeader::newTaskRequested, this, &ProjectPage::openNewTask);
    connect(head, &ProjectHeader::planRequested, this, &ProjectPage::openPlan);
    connect(head, &ProjectHeader::briefRequested, this, &ProjectPage::openBrief);
    connect(head, &ProjectHeader::publishRequested, this, &ProjectPage::openPublish);

    stepBox = new QWidget;
    auto* stepPadding = new QVBoxLayout(stepBox);
    stepPadding->setContentsMargins(18, 0, 18, 14);
    steps = new StepBar;
    stepPadding->addWidget(steps);
    connect(steps, &StepBar::briefingRequested, this, &ProjectPage::openBriefing);
    contentColumn->addWidget(stepBox);

    waiting = new AttentionBanner;
    contentColumn->addWidget(waiting);
    contentColumn->addWidget(new Hairline);
    return content;
}

// A board is bound to its project id when it is made, so another project needs a new one. It is
// added below the hairline and takes the remaining height through its stretch of 1.
void ProjectPage::makeBoard()
{
    delete boardView;
    boardView = new KanbanBoard(shownId, [this] { openNewTask(); }, sessions);
    contentColumn->addWidget(boardView, 1);
}

std::optional<Project> ProjectPage::shownProject() const
{
    return ProjectStore::shared().project(shownId);
}

bool ProjectPage::showsProject() const
{
    return pages->currentWidget() == contentHost;
}

void ProjectPage::setProjectId(const QString& projectId)
{
    const QUuid id = QUuid::fromString(projectId);
    // Setting the same project again must change nothing: the board and a sheet still waiting for
    // its timer are kept.
    if (id == shownId)
        return;
    shownId = id;
    // The pointer has to be null before follow() runs, because follow() makes a new board only
    // when there is none.
    delete boardView;
    boardView = nullptr;
    // A sheet still waiting belongs to the previous project. Request and timer are both dropped,
    // or it would open over the new one.
    requestedBriefing.reset();
    requestedDrafts.reset();
    briefingTimer->stop();
    draftsTimer->stop();
    follow();
    // A hidden page stops here; showEvent() reads the git state and takes the requests once it
    // appears.
    if (!isVisible())
        return;
    if (const auto project = shownProject())
        ProjectStore::shared().refreshGit(*project);
    takeBriefingRequest();
}

void ProjectPage::follow()
{
    const auto project = shownProject();
    if (!project) {
        // Header and board keep their last content behind the label. If the project comes back
        // under the same id, the existing board is used again.
        pages->setCurrentWidget(missing);
        return;
    }
    head->refresh(*project);
    const bool web = M::isWeb(*project);
    stepBox->setVisible(web);
    if (web)
        steps->refresh(*project);
    waiting->setTasks(M::waiting(ProjectStore::shared(), project->id));
    // The board survives store changes and is made only for the first project found or after
    // setProjectId() has removed the old one.
    if (!boardView)
        makeBoard();
    pages->setCurrentWidget(contentHost);
}

void ProjectPage::storeChanged()
{
    follow();
    takeRequests();
}

void ProjectPage::takeRequests()
{
    // Requests are served by the page on screen; a hidden one serves them when it shows.
    if (!isVisible())
        return;
    takeBriefingRequest();
    takeDraftsRequest();
}

void ProjectPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window coming back from the taskbar is no new visit of the page.
    if (event->spontaneous())
        return;
    if (const auto project = shownProject())
        ProjectStore::shared().refreshGit(*project);
    takeBriefingRequest();
    takeDraftsRequest();
}

// Takes the request only if requestFor() yields a project for the shown id; otherwise it stays in
// DashboardSelection for another page. The project is copied first and the shared request cleared
// last, so a later call does not start the timer again for the same request.
void ProjectPage::takeBriefingRequest()
{
    DashboardSelection& requests = DashboardSelection::shared();
    const auto project = M::requestFor(ProjectStore::shared(), requests.briefingFor(), shownId);
    if (!project)
        return;
    requestedBriefing = project;
    briefingTimer->start();
    requests.setBriefingFor(std::nullopt);
}

// Works like the briefing request, with its own timer. When both are taken in one go, the briefing
// opens after 400 ms and the drafts after 500 ms.
void ProjectPage::takeDraftsRequest()
{
    DashboardSelection& requests = DashboardSelection::shared();
    const auto project = M::requestFor(ProjectStore::shared(), requests.draftsFor(), shownId);
    if (!project)
        return;
    requestedDrafts = project;
    draftsTimer->start();
    requests.setDraftsFor(std::nullopt);
}

TaskEditor* ProjectPage::taskEditor() const
{
    return editor;
}

PlanSheet* ProjectPage::planSheet() const
{
    return planner;
}

PublishSheet* ProjectPage::publishSheet() const
{
    return publisher;
}

DraftsSheet* ProjectPage::draftsSheet() const
{
    return drafts;
}

BriefingSheet* ProjectPage::briefingSheet() const
{
    return briefing;
}

BriefEditor* ProjectPage::briefEditor() const
{
    return brief;
}

void ProjectPage::openNewTask()
{
    // `editor` is a QPointer and turns null when the dialog is destroyed, which allows the next
    // one to open. The other sheets are guarded in the same way.
    if (!editor && shownProject())
        editor = TaskEditor::open(KanbanBoardModel::newBlankTask(shownId), true, this);
}

void ProjectPage::openPlan()
{
    const auto project = shownProject();
    if (planner || !project)
        return;
    planner = PlanSheet::open(*project, planDraft, this);
    // The page keeps each edit of the plan text, because the sheet's own copy goes with the sheet.
    // The next sheet is opened with this draft.
    connect(planner, &PlanSheet::textEdited, this, [this](const QString& text) { planDraft = text; });
}

void ProjectPage::openBrief()
{
    if (const auto project = shownProject(); project && !brief)
        brief = BriefEditor::open(*project, this);
}

void ProjectPage::openPublish()
{
    if (const auto project = shownProject(); project && !publisher)
        publisher = PublishSheet::open(*project, this);
}

void ProjectPage::openBriefing()
{
    if (const auto project = shownProject())
        openBriefingFor(*project);
}

// Serves both the step bar's button and the delayed request. The latter passes the project as it
// was when the request was taken.
void ProjectPage::openBriefingFor(const Project& project)
{
    if (!briefing)
        briefing = BriefingSheet::open(project, this);
}

void ProjectPage::openDraftsFor(const Project& project)
{
    if (!drafts)
        drafts = DraftsSheet::open(project, this);
}
