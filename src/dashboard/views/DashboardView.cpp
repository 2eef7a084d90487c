/*
 * Lays out sidebar and page side by side and swaps the page when the selection changes. Sidebar
 * and other parts of the app only set DashboardSelection; its signal leads to showSelected, which
 * has DashboardPages build the page and place put it in. Store changes take a second path that
 * replaces the page of a vanished session. Sheets and the removal question are held in QPointers,
 * which become null once the dialog is destroyed, so each opens at most once at a time.
 */
#include "DashboardView.h"
#include "ui/Brand.h"
#include "ui/views/SheetDialog.h"
#include "core/AppEvents.h"
#include "ui/DashboardSelection.h"
#include "dashboard/SidebarModel.h"
#include "dashboard/views/DashboardPages.h"
#include "dashboard/views/NewSessionSheet.h"
#include "dashboard/views/RunNoticeBar.h"
#include "dashboard/RunFailureNotice.h"
#include "dashboard/views/Sidebar.h"
#include "projects/ProjectStore.h"
#include "sessions/views/NewProjectSheet.h"
#include "sessions/Store.h"

#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// The sheet's content sits inside a dialog, so the dialog is found through window(); null content
// or a window of another type gives null.
QDialog* dialogOf(QWidget* content)
{
    return content ? qobject_cast<QDialog*>(content->window()) : nullptr;
}

void bringUp(QDialog* dialog)
{
    dialog->raise();
    dialog->activateWindow();
}
}

DashboardView::DashboardView(Store& store, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , side(new Sidebar(store))
    , split(new QSplitter(Qt::Horizontal))
    , detail(new QWidget)
    , failures(new RunFailureNotice(this))
    , noticeBar(new RunNoticeBar(*failures, this))
{
    setObjectName(QStringLiteral("dashboardView"));
    setMinimumSize(860, 540);
    side->setMinimumWidth(kSidebarMin);
    auto* pane = new QVBoxLayout(detail);
    pane->setContentsMargins(0, 0, 0, 0);
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    split->addWidget(side);
    split->addWidget(detail);
    split->setStretchFactor(1, 1);
    // Starts at 250 for the sidebar and 750 for the page. The stretch factor above gives later
    // extra width to the page, and the sidebar cannot be dragged below its minimum or collapsed.
    split->setSizes({kSidebarWidth, 1000 - kSidebarWidth});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(noticeBar);
    layout->addWidget(split, 1);

    connect(side, &Sidebar::newSessionAsked, this, &DashboardView::openNewSession);
    connect(side, &Sidebar::newProjectAsked, this, &DashboardView::openNewProject);
    connect(side, &Sidebar::removeAsked, this, &DashboardView::confirmRemoval);
    connect(&AppEvents::shared(), &AppEvents::newSession, this, &DashboardView::openNewSession);
    connect(&AppEvents::shared(), &AppEvents::newProject, this, &DashboardView::openNewProject);
    connect(&DashboardSelection::shared(), &DashboardSelection::changed, this, &DashboardView::showSelected);
    connect(&store, &Store::changed, this, &DashboardView::noticeGoneSession);
    showSelected();
}

void DashboardView::showSelected()
{
    const std::optional<SidebarItem>& item = DashboardSelection::shared().item();
    // The check for current matters on the first call: with nothing selected, item and shown are
    // both empty and equal, yet a page still has to be made.
    if (current && item == shown)
        return;
    shown = item;
    place(DashboardPages::make(item, store));
}

void DashboardView::noticeGoneSession()
{
    if (!shown || shown->kind() != SidebarItem::Kind::session || store.sessions().contains(shown->sessionID()))
        return;
    // The store may change many times while the notice is up; comparing the object name keeps it
    // from being rebuilt each time.
    if (current && current->objectName() != QLatin1String(DashboardPages::kSessionGone))
        place(DashboardPages::session(shown->sessionID(), store));
}

void DashboardView::place(QWidget* next)
{
    // Adding to the layout makes detail the parent, and so the owner, of the parentless page.
    detail->layout()->addWidget(next);
    // The switch may come from a button on the old page, still inside its click.
    if (current) {
        current->hide();
        current->deleteLater();
    }
    // Replaced in the same call, so current never points at the old page once its deletion is
    // carried out.
    current = next;
}

void DashboardView::openNewSession()
{
    if (newSession)
        return bringUp(newSession);
    auto* sheet = new NewSessionSheet(store);
    // Connected before the sheet is presented, so no background start can slip past the failure
    // notice.
    connect(sheet, &NewSessionSheet::startedInBackground, failures, &RunFailureNotice::follow);
    newSession = SheetDialog::present(sheet, this);
}

void DashboardView::openNewProject()
{
    if (newProject)
        return bringUp(newProject);
    newProject = dialogOf(NewProjectSheet::open(this));
}

void DashboardView::confirmRemoval(const Project& project)
{
    // A question still open may concern another project, so it is closed and a new one is asked,
    // unlike the sheets, which are brought forward.
    if (removing)
        removing->close();
    const int tasks = int(ProjectStore::shared().tasks(project, std::nullopt).size());
    auto* box = new QMessageBox(QMessageBox::Warning, SidebarModel::kRemoveTitle, SidebarModel::kRemoveTitle,
                                QMessageBox::Cancel, this);
    box->setInformativeText(SidebarModel::removeMessage(tasks));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* remove = box->addButton(SidebarModel::removeButton(project.name), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("remove"));
    box->button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // The project is copied, because open() returns at once and the caller's reference may be gone
    // when the answer comes. The selection is read at the click, so the page to go to follows from
    // what is selected then. Cancel has no handler and just closes the box.
    connect(remove, &QPushButton::clicked, this, [project] {
        ProjectStore::shared().removeProject(project);
        DashboardSelection::shared().setItem(SidebarModel::afterLeaving(DashboardSelection::shared().item(), project.id));
    });
    removing = box;
    box->open();
}

void DashboardView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Brand::bg);
}
