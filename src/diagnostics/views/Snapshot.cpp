/*
 * Draws the app's screens one after another into the folder given with the flag. runIfRequested()
 * sets up the styling, the renderer and one open notch model, then calls the save functions, which
 * hand new views to SnapshotRenderer::save(). The views read the app's shared stores, so the run
 * list, notch and funnel functions take their demo data out again before later screens are drawn.
 * Screens that depend on loaded data wait for it with a time limit and are drawn even when it runs
 * out.
 */
#include "Snapshot.h"
#include "agents/AgentCheck.h"
#include "runs/BackgroundRuns.h"
#include "runs/RunListModel.h"
#include "runs/views/RunsView.h"
#include "ui/views/BrandStyle.h"
#include "status/views/StatusPanel.h"
#include "board/views/PipelineOverview.h"
#include "board/views/ProjectPage.h"
#include "dashboard/views/SettingsView.h"
#include "dashboard/views/StartView.h"
#include "diagnostics/DiagnosticModes.h"
#include "diagnostics/ScreenshotDemo.h"
#include "diagnostics/SelfTest.h"
#include "diagnostics/SnapshotPlan.h"
#include "diagnostics/views/SnapshotRenderer.h"
#include "diagnostics/views/SnapshotScreens.h"
#include "projects/FrameworkStore.h"
#include "projects/PremiumStore.h"
#include "framework/views/FrameworkPrompts.h"
#include "framework/views/FrameworkView.h"
#include "framework/views/VorlageDetail.h"
#include "framework/views/VorlagenView.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/views/FunnelBuilderView.h"
#include "funnel/scan/FunnelScanResult.h"
#include "funnelscan/FunnelScanRun.h"
#include "funnelscan/views/FunnelHackView.h"
#include "maker/FeedStore.h"
#include "maker/LiveEvents.h"
#include "maker/views/FeedView.h"
#include "maker/views/PersonaAboutView.h"
#include "maker/views/PersonaView.h"
#include "notch/NotchModel.h"
#include "notch/views/InboxView.h"
#include "notch/views/NotchPanel.h"
#include "notch/views/ReviewSheet.h"
#include "platform/DesktopNotifier.h"
#include "projects/ProjectStore.h"
#include "projects/views/BriefEditor.h"
#include "projects/views/BriefingSheet.h"
#include "sessions/views/NewProjectSheet.h"
#include "sessions/Store.h"
#include "sessions/views/SetupView.h"

#include <QDir>
#include <cstdio>

namespace {
const QString kEnDash = QStringLiteral("–");

void pause(double seconds)
{
    // The condition is never true, so the wait takes its full time while events are still handled.
    SelfTest::spin(seconds, [] { return false; });
}

void printLine(const QStringList& values)
{
    std::printf("%s\n", qPrintable(values.join(QLatin1Char(' '))));
    // Standard output is buffered when it goes to a file or a pipe; flushing brings the line out
    // before the next, possibly slow, step.
    std::fflush(stdout);
}

// The open panel over the live sessions, as high as they need (`height` in place of that).
void saveOpenNotch(SnapshotRenderer& out, NotchModel& model, const QString& file, std::optional<int> height = {})
{
    // Without a given height the panel's height follows from the number of sessions in the store
    // right now, so sessions must be added or removed before this call. The model and the picture
    // get the same height.
    const int h = height.value_or(SnapshotPlan::notchHeight(int(Store::shared().sortedSessions().size())));
    model.setExpandedHeight(h);
    out.save(new NotchPanel(Store::shared(), model), file, QSize(int(NotchModel::kExpandedWidth), h));
}

void savePersonaScreens(SnapshotRenderer& out, NotchModel& open)
{
    out.save(new PersonaView(LiveEvents::shared()), QStringLiteral("dashboard-jorin.png"));
    saveOpenNotch(out, open, QStringLiteral("notch-offen.png"), 360);
    out.save(new PersonaAboutView, QStringLiteral("ueber.png"));
}

// Puts two demo runs into the shared run list for one picture. The selection is set before the
// view is built, and removal goes over the whole demo list, so none of it stays behind. The demo
// list must hold at least two runs.
void saveRunList(SnapshotRenderer& out)
{
    BackgroundRuns& runs = BackgroundRuns::shared();
    const QList<BackgroundRuns::RunPtr> demo = ScreenshotDemo::runs();
    runs.showForSnapshot(demo[1]);
    runs.showForSnapshot(demo[0]);
    RunListModel::shared().setSelected(demo[0]->id);
    out.save(new RunsView, QStringLiteral("agenten-verlauf.png"));
    for (const BackgroundRuns::RunPtr& run : demo)
        runs.removeForSnapshot(run);
}

void saveProjectScreens(SnapshotRenderer& out)
{
    out.save(new NewProjectSheet, QStringLiteral("projekt-anlegen.png"));
    const Project yoga = ScreenshotDemo::yogaProject();
    out.save(new BriefingSheet(yoga), QStringLiteral("briefing.png"));
    out.save(new StartView, QStringLiteral("start.png"));
    out.save(SnapshotScreens::stepBar(yoga), QStringLiteral("stufen.png"));
    out.save(new BriefEditor(yoga), QStringLiteral("steckbrief.png"));
}

// Two demo sessions, then one waiting request on the pill, then one session; the store is
// left as it was.
void saveNotchScreens(SnapshotRenderer& out, NotchModel& open)
{
    Store& store = Store::shared();
    // Both limits are copied before the demo values overwrite them, because the end of this
    // function puts these copies back.
    const RateLimits limits = store.limits();
    const RateLimits codexLimits = store.codexLimits();
    ScreenshotDemo::addLimits(store);
    ScreenshotDemo::addSessions(store);
    saveOpenNotch(out, open, QStringLiteral("notch-zwei-agenten.png"));

    // The pill gets a model of its own, so the open model, which the caller passed in and which is
    // used again below, keeps its state.
    NotchModel peeking;
    ScreenshotDemo::peekingNotch(peeking);
    ScreenshotDemo::addRequest(store);
    out.save(new NotchPanel(store, peeking), QStringLiteral("notch-hinweis.png"), peeking.collapsedSize().toSize());
    ScreenshotDemo::dropRequests(store);
    // Limits that carry nothing but a fresh time replace the demo Codex values, so the picture
    // with one session does not show numbers of the agent that was removed.
    RateLimits cleared;
    cleared.updated = QDateTime::currentDateTimeUtc();
    store.setCodexLimits(cleared);
    store.removeSession(ScreenshotDemo::codexSession);
    saveOpenNotch(out, open, QStringLiteral("notch-ein-agent.png"));

    store.removeSession(ScreenshotDemo::claudeSession);
    store.setLimits(limits);
    store.setCodexLimits(codexLimits);
}

// Starts the agent check and waits until it has finished, 25 s at most: 0.3 s first, then up to
// 24.7 s. The setup and settings screens that follow are drawn with whatever is known by then.
void awaitAgentCheck()
{
    AgentCheck& check = AgentCheck::shared();
    check.refresh(false);
    // A short fixed wait lets the refresh get going before checked() is asked for the first time.
    pause(0.3);
    SelfTest::spin(25 - 0.3, [&check] { return check.checked(); });
}

void saveSetupScreens(SnapshotRenderer& out)
{
    awaitAgentCheck();
    out.save(new SetupView, QStringLiteral("einrichtung.png"));
    out.save(new SettingsView(Store::shared()), QStringLiteral("einstellungen.png"));
    out.save(SnapshotScreens::dictation(), QStringLiteral("spracheingabe.png"));
    out.save(SnapshotScreens::agentCards(ScreenshotDemo::boardProject()), QStringLiteral("ki-agenten-karten.png"));
    out.save(SnapshotScreens::agentSection(), QStringLiteral("ki-agenten-einstellungen.png"));
}

// Changes only the step: the configuration is copied, altered and set again as a whole, so the
// other fields stay as they were.
void showStep(FunnelDraft& draft, int step)
{
    FunnelConfig config = draft.config();
    config.step = step;
    draft.setConfig(config);
}

// The demo funnel in all six steps, then an empty draft at the style step; nothing is saved
// and the draft the user had is put back.
void saveFunnelScreens(SnapshotRenderer& out)
{
    // Saving is switched off before the shared draft is first touched, and stays off for the rest
    // of the run. With it on, the demo funnel could replace the user's stored draft.
    FunnelDraft::persist = false;
    FunnelDraft& draft = FunnelDraft::shared();
    const FunnelConfig kept = draft.config();
    draft.setConfig(ScreenshotDemo::funnel());
    draft.setFolderTouched(true);
    // Result and message of an earlier build are cleared so that neither shows up in the step
    // pictures.
    draft.setLastResult(std::nullopt);
    draft.setMessage(std::nullopt);
    for (int step = 1; step <= 6; ++step) {
        showStep(draft, step);
        // A new view is made for each step after the draft has been set to it; step 3, for
        // example, becomes "funnel-schritt-3.png".
        out.save(new FunnelBuilderView, QStringLiteral("funnel-schritt-%1.png").arg(step));
    }
    // The reset removes the demo funnel's values, so the style step is drawn for a draft that has
    // a name and little else.
    draft.reset();
    draft.setName(QStringLiteral("Leerer Entwurf"));
    showStep(draft, 5);
    out.save(new FunnelBuilderView, QStringLiteral("funnel-stil-auto.png"));
    draft.setConfig(kept);
}

void saveReviewScreens(SnapshotRenderer& out)
{
    const std::optional<PipelineTask> review = SnapshotPlan::reviewTask(ProjectStore::shared().tasks());
    // These two pictures use the user's real tasks. Without a task to review, or when its project
    // is gone, both are left out and the run does not count as failed.
    const std::optional<Project> project = review ? ProjectStore::shared().project(review->projectID) : std::nullopt;
    if (!project)
        return;
    out.save(new ReviewSheet(*review), QStringLiteral("abnehmen.png"));
    out.save(new ProjectPage(project->id.toString(), Store::shared()), QStringLiteral("projekt-schmal.png"));
}

void savePanelScreens(SnapshotRenderer& out)
{
    out.save(new StatusPanel(Store::shared()), QStringLiteral("smart-panel.png"));
    out.save(SnapshotScreens::statusIcons(), QStringLiteral("symbole.png"));
    out.save(new InboxView(Store::shared()), QStringLiteral("posteingang.png"));
    saveReviewScreens(out);
}

void saveScanScreens(SnapshotRenderer& out)
{
    if (!qEnvironmentVariableIsSet("SNAPSHOT_FUNNELHACK"))
        return;
    // A folder whose result cannot be loaded skips the scan screens just as an unset variable
    // does.
    const std::optional<FunnelScanResult> result =
        FunnelScanResult::load(qEnvironmentVariable("SNAPSHOT_FUNNELHACK"));
    if (!result)
        return;
    out.save(SnapshotScreens::scanResult(*result), QStringLiteral("funnelhack-ergebnis.png"));
    // The progress view shows the shared scan run, so the events made from the result must be
    // handled before that view is built.
    for (const QJsonObject& event : ScreenshotDemo::scanProgress(*result))
        FunnelScanRun::shared().handle(event);
    out.save(SnapshotScreens::scanProgress(), QStringLiteral("funnelhack-scan.png"));
    out.save(new FunnelHackView, QStringLiteral("funnelhack-start.png"));
}

void saveFeed(SnapshotRenderer& out)
{
    FeedStore& feed = FeedStore::shared();
    feed.refresh();
    // The wait ends as soon as loading is over and after 8 s at the latest; the feed is drawn in
    // either case.
    SelfTest::spin(8, [&feed] { return !feed.loading(); });
    out.save(new FeedView(feed), QStringLiteral("neu-von-kalmora.png"));
}

void saveCatalogue(SnapshotRenderer& out)
{
    PremiumStore& premium = PremiumStore::shared();
    premium.refresh();
    // Only a list with entries ends this wait early. A catalogue that is empty or fails to load
    // uses up the full 10 s, and the picture shows the view without templates.
    SelfTest::spin(10, [&premium] { return !premium.vorlagen().isEmpty(); });
    out.save(new VorlagenView(premium), QStringLiteral("premium-vorlagen.png"));
    for (const PremiumStore::Vorlage& vorlage : premium.vorlagen()) {
        // One detail page is enough, so the loop stops at the first funnel template. Without such
        // a template there is no "premium-detail.png".
        if (vorlage.kategorie == QLatin1String("funnel")) {
            out.save(new VorlageDetail(vorlage), QStringLiteral("premium-detail.png"));
            break;
        }
    }
    // The same view as in the scan screens, but drawn after the catalogue was requested and
    // whether or not a scan folder was given.
    out.save(new FunnelHackView, QStringLiteral("premium-funnelhack.png"));
    printLine({QStringLiteral("Vorlagen geladen:"), QString::number(premium.vorlagen().size()),
               QStringLiteral("Fehler:"), premium.error().value_or(kEnDash)});
}

void saveFramework(SnapshotRenderer& out)
{
    if (!qEnvironmentVariableIsSet("SNAPSHOT_FRAMEWORK"))
        return;
    FrameworkStore& framework = FrameworkStore::shared();
    framework.install();
    // As with the agent check, a fixed wait comes before the polling, so busy() is not asked
    // before the installation has begun. Together they take 60 s at most: 0.5 + 59.5.
    pause(0.5);
    SelfTest::spin(60 - 0.5, [&framework] { return !framework.busy(); });
    framework.checkRemote();
    // The remote check gets a fixed 2 s. If no version has come by then, the line printed below
    // shows a dash for it.
    pause(2);
    printLine({QStringLiteral("Framework:"), framework.installedVersion().value_or(kEnDash),
               QStringLiteral("remote:"), framework.remoteVersion().value_or(kEnDash), QStringLiteral("Skills:"),
               QString::number(framework.skills().size()), QStringLiteral("Prompts:"),
               QString::number(framework.prompts().size()), QStringLiteral("Kapitel:"),
               QString::number(framework.docs().size()), QStringLiteral("Fehler:"), framework.error().value_or(kEnDash)});
    out.save(new FrameworkView, QStringLiteral("framework-uebersicht.png"));
    out.save(new FrameworkPrompts, QStringLiteral("framework-prompts.png"));
}
}

std::optional<int> Snapshot::runIfRequested(const QStringList& arguments)
{
    const std::optional<QStringList> values = DiagnosticModes::values(arguments, DiagnosticModes::Mode::snapshot);
    if (!values)
        return std::nullopt;
    // A relative folder is resolved against the current directory, and an absolute one stays as it
    // is. The folder and its parents are created before the first picture is written.
    const QDir folder(QDir::current().absoluteFilePath(values->first()));
    QDir().mkpath(folder.path());
    // Notifications are silenced before demo sessions and requests enter the store, so they do not
    // appear on the user's desktop.
    DesktopNotifier::silence();
    BrandStyle::applyApplication();
    SnapshotRenderer out(folder);
    // One open model serves the persona and the notch screens; it has to live until both are done.
    NotchModel open;
    ScreenshotDemo::openNotch(open);
    savePersonaScreens(out, open);
    saveRunList(out);
    saveProjectScreens(out);
    saveNotchScreens(out, open);
    saveSetupScreens(out);
    saveFunnelScreens(out);
    savePanelScreens(out);
    saveScanScreens(out);
    out.save(new PipelineOverview(Store::shared()), QStringLiteral("pipeline.png"));
    saveFeed(out);
    saveCatalogue(out);
    saveFramework(out);
    // This one comes last because building the footer changes the shared sidebar selection.
    out.save(SnapshotScreens::sidebarFooter(), QStringLiteral("seitenleiste-fuss.png"));
    // A failed picture does not stop the run; it only shows here, in the exit status.
    return out.failed() ? 1 : 0;
}
