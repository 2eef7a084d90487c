/*
 * Takes a handed-in task through background checks and decides after each whether it goes back to
 * the agent, on to the next reviewer, to the autopilot or to the user. `afterHandIn` starts
 * `check`, whose result reaches `checked`; a clean one goes through `critique` to `critiqueWith`,
 * which picks the visitors, the autopilot or the critic. Slow work runs on the pool and its
 * answers return to the main thread, where the store is changed. The task may change in between,
 * so each answer fetches it again and compares its stage and feedback count with the earlier copy.
 * The feedback is also the gate's memory: its prefixes show which reviewer already sent the task
 * back.
 */
#include "QualityCheckGate.h"
#include "QualityCheck.h"
#include "agents/AgentEnv.h"
#include "projects/BasePrep.h"
#include "projects/Critic.h"
#include "projects/Visitors.h"
#include "projects/Autopilot.h"
#include "projects/ProjectStore.h"
#include "core/WaitPool.h"

#include <algorithm>

namespace {
constexpr double kCheckSeconds = 150;
// The notices in `sendBackOrAsk` spell this number out as "2", so they have to change with it.
constexpr int kAutomaticReworks = 2;
// `QualityCheck::summary` begins with these same words, and the rework text begins with that
// summary, which is how `automaticReworks` recognises its own entries. Changing the wording in one
// place only would keep the count at 0 and lift the limit on automatic reworks.
const QString kCheckPrefix = QStringLiteral("Automatische Qualitätsprüfung");
const QString kCriticPrefix = QStringLiteral("Unabhängige Kritik");
const QString kVisitorsPrefix = QStringLiteral("Testbesucher");
// The inbox shows a task as being checked while its newest comment ends so.
const QString kRunning = QStringLiteral(" läuft …");
const QString kInterrupted = QStringLiteral(" unterbrochen – NUBRIK wurde währenddessen beendet.");

ProjectStore& store()
{
    return ProjectStore::shared();
}

void notify(const Project& project, const QString& title, const QString& body, bool sound)
{
    // The callback may be unset; the notice is then dropped.
    if (const auto& post = store().upcalls.notify)
        post(project.name + QStringLiteral(": ") + title, body, sound);
}

void notifyReady(const Project& project, const PipelineTask& task)
{
    notify(project, QStringLiteral("bereit zum Abnehmen"), task.title, true);
}

bool hasFeedbackFrom(const PipelineTask& task, const QString& prefix)
{
    return std::any_of(task.feedback.cbegin(), task.feedback.cend(),
                       [&](const QString& entry) { return entry.startsWith(prefix); });
}

qsizetype automaticReworks(const PipelineTask& task)
{
    return std::count_if(task.feedback.cbegin(), task.feedback.cend(),
                         [](const QString& entry) { return entry.startsWith(kCheckPrefix); });
}

// Runs `work` (checks and helpers that wait on processes) on the pool for waiting work and
// hands its result to `done` on the main thread.
template <typename Work, typename Done>
void inBackground(Work work, Done done)
{
    // Both callables run after the caller has returned, so they must capture copies, not
    // references to its locals.
    WaitPool::run(&store(), std::move(work), std::move(done));
}

// The text step checks TEXTE.md, the design step its pattern page unless a template base
// builds the site directly; everything else checks the built site.
std::optional<QString> pageToCheck(const PipelineTask& task, const QString& folder)
{
    if (task.step == BuildStep::structure)
        return QStringLiteral("TEXTE.md");
    if (task.step == BuildStep::design && !BasePrep::hasTemplateBase(folder))
        return QStringLiteral("stil/muster.html");
    return std::nullopt;
}

std::optional<QualityCheck::Report> check(const QString& folder, const std::optional<QString>& page,
                                          std::optional<BuildStep> step)
{
    auto report = QualityCheck::run(folder, page, kCheckSeconds);
    // Leftovers are looked for only when the built site was checked and a report exists; without
    // one the result stays empty, so `checked` can say the check was skipped.
    if (report && !page) {
        // Hints do not send a task back, so leftovers hold up no design step. In other steps, and
        // for a task without a step, they are errors.
        const QString level = step == BuildStep::design ? QStringLiteral("hinweis") : QStringLiteral("fehler");
        for (const QString& leftover : BasePrep::leftovers(folder))
            report->issues.append({level, QStringLiteral("/"), QStringLiteral("alle"), leftover});
    }
    return report;
}

// Judges by the levels and not by the script's `ok`, because `check` may add errors after the
// script gave its verdict.
bool clean(const QualityCheck::Report& report)
{
    const QList<QualityCheck::Finding> findings = QualityCheck::merged(report.issues);
    return std::none_of(findings.cbegin(), findings.cend(),
                        [](const QualityCheck::Finding& finding) { return finding.level == QLatin1String("fehler"); });
}

// Errors go back to the agent twice; after that the user looks.
void sendBackOrAsk(const PipelineTask& task, const Project& project, const QString& summary)
{
    // Counted before this rework is added: 0 earlier gives "Versuch 1 von 2", 1 gives "Versuch 2
    // von 2", and at 2 the task stays where it is and the user is told.
    const qsizetype earlier = automaticReworks(task);
    if (earlier >= kAutomaticReworks) {
        notify(project, QStringLiteral("Bitte selbst ansehen"),
               QStringLiteral("Auch nach 2 Nacharbeiten noch Fehler – Details in der Prüfung."), true);
        return;
    }
    // The summary has to come first, since later counts look for the prefix at the start of the
    // feedback entry.
    store().rework(task, summary
                             + QStringLiteral("\n\nBehebe alle FEHLER (Hinweise, wo sinnvoll), prüfe danach selbst erneut "
                                              "bei 390 und 1440 px und fasse kurz zusammen."));
    notify(project, QStringLiteral("Qualitätsprüfung fand Fehler"),
           QStringLiteral("Geht automatisch zurück an den Agenten (Versuch %1 von 2).").arg(earlier + 1), false);
}

void checked(const PipelineTask& handedIn, const Project& project, const std::optional<QString>& page,
             const std::optional<QualityCheck::Report>& report)
{
    // The task may have been deleted while the check ran.
    if (!store().task(handedIn.id))
        return;
    // Without a report the gate ends here: neither a reviewer nor the autopilot follows. The
    // comment still has to be written, or the running one would stay the newest.
    if (!report) {
        store().comment(handedIn.id, kCheckPrefix + QStringLiteral(": übersprungen – ")
                                         + page.value_or(QStringLiteral("index.html"))
                                         + QStringLiteral(" nicht gefunden (oder Node/Chrome fehlt)."));
        return;
    }
    // The user (or an earlier check) sent the task back meanwhile: this result is stale.
    if (store().task(handedIn.id)->feedback.size() != handedIn.feedback.size())
        return;
    const QString summary = QualityCheck::summary(*report);
    store().comment(handedIn.id, summary);
    // Read again after the comment, so the next phase gets the task as it is now. Outside the
    // review stage the result stays a comment and moves nothing.
    const auto task = store().task(handedIn.id);
    if (!task || task->stage != Stage::review)
        return;
    if (clean(*report))
        QualityCheckGate::critique(*task, project);
    else
        sendBackOrAsk(*task, project, summary);
}

void criticAnswered(const PipelineTask& asked, const Project& project, bool design, bool templateBase,
                    const std::optional<Critic::Verdict>& verdict)
{
    if (!store().task(asked.id))
        return;
    if (!verdict) {
        store().comment(asked.id, kCriticPrefix + QStringLiteral(": nicht möglich (keine Antwort)."));
        return;
    }
    const QString summary = Critic::summary(*verdict);
    // Written before the checks below, so the verdict replaces the running comment even when the
    // task has moved on; only the actions after it need an unchanged task.
    store().comment(asked.id, summary);
    const auto task = store().task(asked.id);
    if (!task || task->stage != Stage::review || task->feedback.size() != asked.feedback.size())
        return;
    if (!verdict->bad()) {
        // The last argument is true because the critic was content; calls made without a critic's
        // verdict pass nothing there. When the autopilot does not take the task, the user is told
        // it is ready.
        if (!Autopilot::proceed(*task, project, false, true))
            notifyReady(project, *task);
        return;
    }
    // The critic sends a task back only once.
    if (hasFeedbackFrom(*task, kCriticPrefix)) {
        notifyReady(project, *task);
        return;
    }
    // Names the pattern page in the same case in which `pageToCheck` picks it. `templateBase` was
    // read before the review began, so the text fits what the critic was asked to look at.
    const QString page = design && !templateBase ? QStringLiteral(" stil/muster.html") : QString();
    store().rework(*task, summary
                              + QStringLiteral("\n\nBehebe diese Mängel an der Wurzel, nicht kosmetisch. Keine Fakten "
                                               "erfinden. Danach `nubrik2 check`")
                              + page + QStringLiteral(" und kurz zusammenfassen."));
    notify(project, QStringLiteral("Kritiker war nicht zufrieden"),
           QStringLiteral("Geht einmal automatisch zurück an den Agenten."), false);
}

void visitorsAnswered(const PipelineTask& asked, const Project& project,
                      const std::optional<QList<Visitors::Voice>>& voices)
{
    // Unlike the critic's verdict, an answer to a task that was sent back meanwhile is dropped
    // without a comment.
    const auto before = store().task(asked.id);
    if (!before || before->feedback.size() != asked.feedback.size())
        return;
    // Visitors who do not answer hold nothing up: the task gets a comment and goes on to the
    // autopilot below.
    const QString summary = voices ? Visitors::summary(*voices) : kVisitorsPrefix + QStringLiteral(": keine Antwort, übersprungen.");
    store().comment(asked.id, summary);
    const auto task = store().task(asked.id);
    if (!task || task->stage != Stage::review)
        return;
    // Bad voices send the task back only while no earlier feedback came from visitors; a second
    // bad round falls through to the autopilot or the user.
    if (voices && Visitors::bad(*voices) && !hasFeedbackFrom(*task, kVisitorsPrefix)) {
        store().rework(*task, summary
                                  + QStringLiteral("\n\nÜberarbeite die genannten Stellen in TEXTE.md. Nur Fakten aus "
                                                   "BRIEFING.md, danach `nubrik2 check TEXTE.md`."));
        return;
    }
    if (!Autopilot::proceed(*task, project, false, std::nullopt))
        notifyReady(project, *task);
}
}

void QualityCheckGate::afterHandIn(const PipelineTask& task)
{
    if (!QualityCheck::enabled())
        return;
    const auto project = store().project(task.projectID);
    if (!project || !ProjectKinds::isWeb(project->effectiveKind()))
        return;
    const QString folder = project->path;
    const std::optional<QString> page = pageToCheck(task, folder);
    // Has to be the newest comment while the check runs: `closeInterrupted` recognises an
    // abandoned check by this ending.
    store().comment(task.id, kCheckPrefix + kRunning);
    const std::optional<BuildStep> step = task.step;
    // The task is captured as handed in; its feedback count is what `checked` later compares
    // against to spot a stale result.
    inBackground([folder, page, step] { return check(folder, page, step); },
                 [task, project = *project, page](const std::optional<QualityCheck::Report>& report) {
                     checked(task, project, page, report);
                 });
}

namespace {
// The phase after a clean check, once it is known whether `claude` is installed.
void critiqueWith(const PipelineTask& passed, const Project& project, bool claude)
{
    // The user may have accepted or sent back the task meanwhile.
    const auto current = store().task(passed.id);
    // The check for `claude` ran in the background, so the copy in `passed` may be out of date;
    // from here on only `current` is used.
    if (!current || current->stage != Stage::review || current->feedback.size() != passed.feedback.size())
        return;
    const PipelineTask& task = *current;
    // Comes before the autopilot is asked, because `visitorsAnswered` asks it once the voices are
    // in. Without `claude` the text step falls through and the autopilot decides at once.
    if (task.step == BuildStep::structure && claude) {
        QualityCheckGate::visitors(task, project);
        return;
    }
    // If the autopilot takes the task here, no critic is asked.
    if (Autopilot::proceed(task, project, false, std::nullopt))
        return;
    const bool critiqued = task.step == BuildStep::design || task.step == BuildStep::polish;
    // Also reached by a text step without `claude`: it gets the plain notice that the check
    // passed.
    if (!critiqued || !claude) {
        notify(project, QStringLiteral("Qualitätsprüfung bestanden"), task.title, false);
        return;
    }
    store().comment(task.id, kCriticPrefix + kRunning);
    // Taken after the running comment, so its feedback count is the one the answer is measured
    // against. Should the task be gone, the old copy serves only until `criticAnswered` fails to
    // find it.
    const auto asked = store().task(task.id).value_or(task);
    const QString folder = project.path;
    const bool design = task.step == BuildStep::design;
    // Read once and handed to both the review and its answer, so the two cannot disagree if the
    // folder changes meanwhile.
    const bool templateBase = BasePrep::hasTemplateBase(folder);
    inBackground([folder, design, templateBase] { return Critic::review(folder, design, templateBase); },
                 [asked, project, design, templateBase](const std::optional<Critic::Verdict>& verdict) {
                     criticAnswered(asked, project, design, templateBase, verdict);
                 });
}
}

void QualityCheckGate::critique(const PipelineTask& task, const Project& project)
{
    // Finding `claude` may probe the login shell's search path: never on the main thread.
    inBackground([] { return AgentEnv::find(QStringLiteral("claude")).has_value(); },
                 [task, project](bool claude) { critiqueWith(task, project, claude); });
}

void QualityCheckGate::visitors(const PipelineTask& task, const Project& project)
{
    store().comment(task.id, kVisitorsPrefix + kRunning);
    // `visitorsAnswered` compares the task's feedback count with this copy to tell whether it was
    // sent back while the visitors read.
    const auto asked = store().task(task.id).value_or(task);
    const QString folder = project.path;
    inBackground([folder] { return Visitors::ask(folder); },
                 [asked, project](const std::optional<QList<Visitors::Voice>>& voices) {
                     visitorsAnswered(asked, project, voices);
                 });
}

void QualityCheckGate::closeInterrupted()
{
    // The loop comments, which changes the list it walks.
    const QList<PipelineTask> tasks = store().tasks();
    for (const PipelineTask& task : tasks) {
        // `last()` needs a non-empty list, so tasks without comments are passed over first.
        if (!task.comments || task.comments->isEmpty())
            continue;
        // Refers into the copied list, so it stays valid while the store takes the new comment.
        const QString& last = task.comments->last().text;
        // Only the ending is swapped: "Testbesucher läuft …" is answered by "Testbesucher
        // unterbrochen – …". That text no longer ends in the running mark, so the next launch adds
        // no second one. A task with any later comment is left alone.
        if (last.endsWith(kRunning))
            store().comment(task.id, last.chopped(kRunning.size()) + kInterrupted);
    }
}
