/*
 * Builds the home page: cards and links that start something new, then three sections of rows for
 * finished results, running work and recent projects. Store and run changes pass through a
 * zero-delay timer into refresh(), which the minute timer calls directly. Each section is then
 * recomputed from the shared stores through StartModel and handed to its keyed rows, with one
 * callback to build a row and one to update it. Clicks go out through shared objects, or open a
 * run window or review sheet.
 */
#include "StartView.h"
#include "ui/Symbols.h"
#include "ui/views/BareLayout.h"
#include "ui/Brand.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandText.h"
#include "ui/views/ListenedTimer.h"
#include "ui/views/PageTitle.h"
#include "core/AppEvents.h"
#include "ui/DashboardSelection.h"
#include "dashboard/views/PlainButton.h"
#include "dashboard/views/StartRow.h"
#include "dashboard/views/WayCard.h"
#include "runs/views/RunWindow.h"
#include "funnel/model/FunnelDraft.h"
#include "notch/views/ReviewSheet.h"
#include "sessions/NewProjectModel.h"
#include "projects/ProjectStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The inset lies inside this width: at the full 980 pixels the sections get 980 - 2 * 32 = 916.
constexpr int kMaxWidth = 980;
constexpr int kInset = 32;
constexpr int kMinuteMs = 60000;

using BareLayout::bareColumn;
using BareLayout::holding;

QPushButton* openButton(const QString& text)
{
    auto* button = new QPushButton(text);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// refreshRecent() finds the button again by the object name "review", so the name must stay the
// same in both places.
BrandPrimaryButton* reviewButton()
{
    auto* button = new BrandPrimaryButton(QStringLiteral("Ansehen"));
    button->setCompact(true);
    button->setObjectName(QStringLiteral("review"));
    return button;
}

// Keeps the order of `ids`, so an index passed to the row callbacks also fits the list the ids
// were taken from.
QStringList idKeys(const QList<QUuid>& ids)
{
    QStringList keys;
    for (const QUuid& id : ids)
        keys.append(id.toString());
    return keys;
}
}

// The row members take the columns that section() creates. Members initialise in declaration
// order, not in the order of this list, so the class must declare results, runs and recent ahead
// of them.
StartView::StartView(QWidget* parent)
    : QWidget(parent), minute(new ListenedTimer(kMinuteMs, this)),
      results(section(QStringLiteral("resultsSection"), QStringLiteral("Fertig, bitte ansehen"), true)),
      runs(section(QStringLiteral("runningSection"), QStringLiteral("Läuft gerade"), true)),
      recent(section(QStringLiteral("recentSection"), QStringLiteral("Zuletzt bearbeitet"), false)),
      resultRows(results.column), runRows(runs.column), recentRows(recent.column)
{
    setObjectName(QStringLiteral("startView"));
    allResults = PlainButton::make(QString(), Brand::font(12.5), BrandText::secondary());
    allResults->setObjectName(QStringLiteral("allResults"));
    connect(allResults, &QPushButton::clicked, this, [] { DashboardSelection::shared().setItem(SidebarItem::Kind::inbox); });
    // Goes into the section's outer layout, below results.column, so the link is not one of the
    // keyed rows. The cast relies on section() building that outer layout as a vertical column.
    static_cast<QVBoxLayout*>(results.box->layout())->addWidget(allResults, 0, Qt::AlignLeft);

    auto* content = new QWidget;
    content->setMaximumWidth(kMaxWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kInset, kInset, kInset, kInset);
    column->setSpacing(26);
    column->addWidget(new PageTitle(
        QStringLiteral("Was möchtest du bauen?"),
        QStringLiteral("Beschreib es in deinen Worten. Die App stellt die richtigen Fragen und baut Schritt für Schritt."),
        PageTitle::Look::welcoming));
    column->addWidget(ways());
    column->addWidget(links());
    for (const Section* part : {&results, &runs, &recent})
        column->addWidget(part->box);
    column->addStretch();

    BareLayout::fillWithCentredScroll(this, content);

    batch.setSingleShot(true);
    // With an interval of 0 the timer fires once control is back in the event loop, so a burst of
    // change signals ends in one refresh.
    batch.setInterval(0);
    connect(&batch, &QTimer::timeout, this, &StartView::refresh);
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, &StartView::scheduleRefresh);
    connect(&BackgroundRuns::shared(), &BackgroundRuns::changed, this, &StartView::scheduleRefresh);
    // Time alone can change the page: the waiting results and the steps to review are worked out
    // against the current time, with no store signal to announce it.
    connect(minute, &ListenedTimer::tick, this, &StartView::refresh);
    minute->listen(this);
    // The signals report later changes only, so the first fill has to be made here.
    refresh();
}

QWidget* StartView::ways()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto* website = new WayCard(u"macwindow"_symbol, QStringLiteral("Webseite"),
                                QStringLiteral("Für dein Unternehmen, ein Angebot oder eine Person."));
    connect(website, &WayCard::clicked, this, [] { askForProject(StartModel::Way::website); });
    auto* funnel = new WayCard(u"point.topleft.down.to.point.bottomright.curvepath"_symbol, QStringLiteral("Funnel"),
                               QStringLiteral("Leadpage, Anmeldung oder Verkauf mit klarem nächsten Schritt."));
    // The funnel card starts a draft of its own and skips the preset that the other two cards set
    // through askForProject().
    connect(funnel, &WayCard::clicked, this, [] { FunnelDraft::shared().begin(); });
    auto* existing = new WayCard(u"folder.badge.gearshape"_symbol, QStringLiteral("Vorhandenes verbessern"),
                                 QStringLiteral("Einen Ordner auf deinem Rechner übernehmen und weiterbauen."));
    connect(existing, &WayCard::clicked, this, [] { askForProject(StartModel::Way::existing); });
    for (WayCard* card : {website, funnel, existing})
        row->addWidget(card, 1, Qt::AlignTop);
    return holding(row);
}

QWidget* StartView::links()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    auto* learn = PlainButton::make(QStringLiteral("Von einem Vorbild lernen"), Brand::font(12.5), Brand::lime);
    connect(learn, &QPushButton::clicked, this, [] { DashboardSelection::shared().setItem(SidebarItem::Kind::funnelhack); });
    auto* software = PlainButton::make(QStringLiteral("Software oder etwas anderes"), Brand::font(12.5), Brand::lime);
    connect(software, &QPushButton::clicked, this, [] { askForProject(StartModel::Way::software); });
    row->addWidget(learn);
    row->addWidget(software);
    row->addStretch();
    return holding(row);
}

// Nests two columns: the outer one holds the header, the inner one only the rows. Hiding `box`
// therefore hides heading and rows together. Without `counted` no count label is made, so
// part.count must not be used for that section.
StartView::Section StartView::section(const QString& name, const QString& title, bool counted)
{
    Section part;
    auto* column = bareColumn(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* heading = BrandText::label(title, Brand::font(15, QFont::Bold), Brand::text);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    header->addWidget(heading, 0, Qt::AlignBaseline);
    if (counted) {
        part.count = BrandText::label(QString(), Brand::mono(11), BrandText::secondary());
        part.count->setObjectName(QStringLiteral("sectionCount"));
        header->addWidget(part.count, 0, Qt::AlignBaseline);
    }
    header->addStretch();
    column->addLayout(header);
    part.column = bareColumn(8);
    column->addLayout(part.column);
    part.box = holding(column);
    part.box->setObjectName(name);
    return part;
}

void StartView::scheduleRefresh()
{
    // A change that arrives while a refresh is pending needs no second one, as the pending refresh
    // reads the stores only when it runs.
    if (!batch.isActive())
        batch.start();
}

void StartView::refresh()
{
    // Drops a pending batch when the minute tick gets here first, since this pass already shows
    // those changes.
    batch.stop();
    refreshResults();
    refreshRuns();
    refreshRecent();
}

void StartView::refreshResults()
{
    const ProjectStore& ps = ProjectStore::shared();
    const QList<PipelineTask> waiting = StartModel::results(ps.activeTasks(), QDateTime::currentDateTimeUtc());
    // Only the rows are capped; the count and the "show all" label below use the full `waiting`
    // list. If kResultRows were 3, five waiting tasks would give three rows and a count of 5.
    const QList<PipelineTask> shown = waiting.mid(0, StartModel::kResultRows);
    QList<QUuid> ids;
    for (const PipelineTask& task : shown)
        ids.append(task.id);
    auto projectName = [&ps](const PipelineTask& task) {
        const std::optional<Project> project = ps.project(task.projectID);
        // A task whose project the store does not find keeps its row, with an empty subtitle.
        return project ? project->name : QString();
    };
    // Both callbacks capture locals by reference, so they may run only during this call. The
    // update callback sets just the texts: the row is keyed by the task id, so its button still
    // fits.
    resultRows.sync(
        idKeys(ids),
        [&](int i) {
            auto* row = new StartRow(u"eye"_symbol, Brand::lime);
            row->setTexts(shown[i].title, projectName(shown[i]));
            auto* look = reviewButton();
            // The id is captured by value because the click comes long after `shown` is gone.
            connect(look, &QPushButton::clicked, this, [this, id = shown[i].id] { review(id); });
            row->addTrailing(look);
            return row;
        },
        [&](QWidget* widget, int i) { static_cast<StartRow*>(widget)->setTexts(shown[i].title, projectName(shown[i])); });
    results.box->setVisible(!waiting.isEmpty());
    results.count->setText(QString::number(waiting.size()));
    const std::optional<QString> all = StartModel::showAllLabel(int(waiting.size()));
    allResults->setVisible(all.has_value());
    allResults->setText(all.value_or(QString()));
}

void StartView::refreshRuns()
{
    const QList<BackgroundRuns::RunPtr> running = StartModel::running(BackgroundRuns::shared().runs());
    QList<QUuid> ids;
    for (const BackgroundRuns::RunPtr& run : running)
        ids.append(run->id);
    runRows.sync(
        idKeys(ids),
        [&](int i) {
            auto* row = new StartRow(u"gearshape.2"_symbol, Brand::amber);
            row->setTexts(running[i]->title, StartModel::runSubtitle(*running[i]));
            auto* watch = openButton(QStringLiteral("Zusehen"));
            // Captures its own copy of the RunPtr, as `running` ends with this function.
            connect(watch, &QPushButton::clicked, this, [run = running[i]] { RunWindow::show(run); });
            row->addTrailing(watch);
            return row;
        },
        [&](QWidget* widget, int i) {
            static_cast<StartRow*>(widget)->setTexts(running[i]->title, StartModel::runSubtitle(*running[i]));
        });
    runs.box->setVisible(!running.isEmpty());
    runs.count->setText(QString::number(running.size()));
}

void StartView::refreshRecent()
{
    const ProjectStore& ps = ProjectStore::shared();
    const QList<Project> shown = StartModel::recent(ps.activeProjects(), ps.tasks()).mid(0, StartModel::kRecentRows);
    // Taken once, so that all rows are judged against the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QUuid> ids;
    for (const Project& project : shown)
        ids.append(project.id);
    // The review button of a project row follows its step waiting for acceptance.
    auto fill = [&](StartRow* row, const Project& project) {
        row->setTexts(project.name, StartModel::state(project, ps.tasks()));
        const std::optional<PipelineTask> step = StartModel::stepToReview(project, ps.tasks(), now);
        auto* look = row->findChild<BrandPrimaryButton*>(QStringLiteral("review"));
        look->setVisible(step.has_value());
        // Without a step the button is hidden and its id reset to null, so no earlier task stays
        // attached.
        look->setProperty("taskId", step ? step->id : QUuid());
    };
    recentRows.sync(
        idKeys(ids),
        [&](int i) {
            auto* row = new StartRow(u"folder"_symbol, Brand::subtle);
            auto* look = reviewButton();
            // Reads the property at click time, not when the row is built, and so opens the step
            // of the latest refresh.
            connect(look, &QPushButton::clicked, this, [this, look] { review(look->property("taskId").toUuid()); });
            row->addTrailing(look);
            auto* open = openButton(QStringLiteral("Öffnen"));
            connect(open, &QPushButton::clicked, this,
                    [id = shown[i].id] { DashboardSelection::shared().setItem(SidebarItem::project(id)); });
            row->addTrailing(open);
            // Must follow addTrailing(look): fill() looks for the button among the row's children
            // and uses the result unchecked.
            fill(row, shown[i]);
            return row;
        },
        [&](QWidget* widget, int i) { fill(static_cast<StartRow*>(widget), shown[i]); });
    recent.box->setVisible(!ps.projects().isEmpty());
}

void StartView::askForProject(StartModel::Way way)
{
    const StartModel::Preset preset = StartModel::preset(way);
    // Both values are written before the signal, so a directly connected slot already finds them.
    // Setting both each time also replaces what an earlier click on another way left behind.
    NewProjectModel::preset = preset.kind;
    NewProjectModel::presetExisting = preset.existing;
    emit AppEvents::shared().newProject();
}

void StartView::review(const QUuid& taskId)
{
    // Looks the task up afresh at the click; if the store no longer has it, nothing opens.
    if (const std::optional<PipelineTask> task = ProjectStore::shared().task(taskId))
        ReviewSheet::open(*task, this);
}
