/*
 * Feeds small made-up inputs to the agent start, critique and design code and reports each area as
 * one check. The helpers return a plain bool, so a failure names the area but not the clause that
 * broke. Two of them touch shared state: the duplicate test leaves its starts remembered in
 * AgentRun, and the session test swaps AgentRun's source of live sessions for a moment. `run`
 * gives both a fresh folder name, so starts remembered from elsewhere do not match.
 */
#include "DoubleStartChecks.h"
#include "SelfTest.h"
#include "agents/AgentRun.h"
#include "projects/BasePrep.h"
#include "projects/Critic.h"
#include "funnel/assist/DesignPrompts.h"
#include "projects/StyleKind.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelType.h"
#include "records/BuildStep.h"
#include "records/PipelineTask.h"
#include "sessions/Store.h"

#include <QJsonArray>
#include <QSet>
#include <QUuid>

namespace {
const QString kCommand = QStringLiteral("codex 'Baue den Funnel'");

bool duplicatesIgnored(const QString& folder)
{
    const QDateTime t0 = QDateTime::currentDateTimeUtc();
    const QString other = folder + QStringLiteral("-b");
    // The order matters, because asking also records the start: t0 is new, 400 ms later is a
    // repeat, another folder is new, and 9 s is new again. That last one lies 8.6 s after the
    // repeat, so it is past the 8 s window whichever start counts. Times are passed in, so nothing
    // has to wait.
    return !AgentRun::isDuplicate(folder, kCommand, t0) && AgentRun::isDuplicate(folder, kCommand, t0.addMSecs(400))
           && !AgentRun::isDuplicate(other, kCommand, t0.addMSecs(500)) && !AgentRun::isDuplicate(folder, kCommand, t0.addSecs(9));
}

QStringList runningIn(const QString& folder)
{
    QStringList ids;
    for (const AgentSession* session : AgentRun::runningSessions(folder))
        ids.append(session->id);
    return ids;
}

// A Codex session start in a subfolder of `folder`, as the hook server hands it over.
bool runningSessionFound(const QString& folder)
{
    const QString id = QStringLiteral("laeuft-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Store& store = Store::shared();
    store.handle({{"hook_event_name", "SessionStart"},
                  {"session_id", id},
                  {"cwd", folder + QStringLiteral("/unterordner")},
                  {"_path", "/hook"},
                  {"_agent", "codex"}},
                 [](const QString&) {});
    // The diagnostic modes run before start-up wires the live sessions in: wired as the app does.
    auto& live = AgentRun::upcalls().liveSessions;
    // `live` refers to AgentRun's own function, so the old one is copied before it is replaced and
    // put back below; otherwise later code would keep reading this store.
    const auto wired = live;
    live = [] { return Store::shared().sortedSessions(); };
    // Comparing with a one-element list also fails if a second session turns up.
    const bool found = runningIn(folder) == QStringList{id} && runningIn(folder + QStringLiteral("-b")).isEmpty();
    live = wired;
    store.removeSession(id);
    return found;
}

PipelineTask designTask(const QString& title)
{
    PipelineTask task;
    task.projectID = QUuid::createUuid();
    task.title = title;
    return task;
}

bool openCritiqueHandedOn()
{
    PipelineTask critiqued = designTask(QStringLiteral("Stufe 2: Design-Richtung"));
    const Critic::Verdict verdict{{{QStringLiteral("Klarheit"), 8}}, false, {QStringLiteral("Knopf irreführend")}};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The summary follows a mere progress note, and the flaw must be found in its text as a "- "
    // line. A task to which no comments were added must give nothing.
    critiqued.comments = QList<TaskComment>{{now, Stage::review, QStringLiteral("Unabhängige Kritik läuft …")},
                                            {now, Stage::review, Critic::summary(verdict)}};
    const std::optional<QString> flaws = Critic::openFlaws(critiqued);
    return flaws && flaws->contains(QStringLiteral("- Knopf irreführend")) && !Critic::openFlaws(designTask(QStringLiteral("x")));
}

// Everything but the criterion's name and grade is fixed, so these two decide the result.
bool badVerdict(const QString& criterion, int grade)
{
    return Critic::Verdict{{{criterion, grade}}, false, {}}.bad();
}

FunnelConfig promptConfig()
{
    FunnelConfig config = FunnelDraft::fresh();
    config.depth = QMap<QString, QString>{{"basis", "prompt"}, {"modus", "beide"}, {"stilart", "minimal"}, {"designprompt", "Ruhig\nWeiß"}};
    return config;
}

bool briefNamesTheBase()
{
    const QString brief = BasePrep::brief(promptConfig());
    // "Weiß" is the prompt's second line, so finding "> Weiß" shows that the quote mark goes
    // before later lines too, not just the first.
    return brief.contains(QLatin1String("Umschalter")) && brief.contains(QStringLiteral("„Minimal“")) && brief.contains(QStringLiteral("> Weiß"));
}

bool styleKindsAndRecipes()
{
    QSet<QString> ids;
    for (const StyleKind& kind : StyleKind::all())
        ids.insert(kind.id);
    const QList<FunnelType> types = allCases<FunnelType>();
    // Set and list are both counted: a repeated id would leave the list at eight but shrink the
    // set to seven.
    return ids.size() == 8 && StyleKind::all().size() == 8 && types.size() == 7
           && std::all_of(types.begin(), types.end(), [](FunnelType type) {
                  const QJsonValue pages = BasePrep::recipe(type, QStringLiteral("papier"), QStringLiteral("ruhig")).value("seiten");
                  return pages.isArray() && !pages.toArray().isEmpty();
              });
}

bool designPromptsReadSafely()
{
    const QJsonObject reply{{"prompts", QJsonArray{QJsonObject{{"name", "A"}, {"prompt", "x"}}, QJsonObject{{"name", "B"}}}}};
    // "B" has no prompt text and must be dropped, which leaves one item; a folder that does not
    // exist must give no notes.
    return DesignPrompts::parse(reply).size() == 1 && BasePrep::notes(BuildStep::design, QStringLiteral("/gibtsnicht")).isEmpty();
}
}

void DoubleStartChecks::run()
{
    const QString folder = QStringLiteral("/tmp/nbk-doppel-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SelfTest::check(duplicatesIgnored(folder),
                    QStringLiteral("gleicher Start im selben Ordner innerhalb von 8 s wird ignoriert, anderer Ordner nicht"));
    SelfTest::check(runningSessionFound(folder),
                    QStringLiteral("laufende Sitzung im Projektordner wird erkannt (Rückfrage vor neuem Start)"));
    SelfTest::check(openCritiqueHandedOn(), QStringLiteral("offene Kritik geht an die nächste Stufe"));
    // The bar depends on the criterion: a 6 is enough for "Vertrauen" but bad for "Texte", while a
    // 4 is bad for "Vertrauen" too.
    SelfTest::check(!badVerdict(QStringLiteral("Vertrauen"), 6) && badVerdict(QStringLiteral("Vertrauen"), 4)
                        && badVerdict(QStringLiteral("Texte"), 6),
                    QStringLiteral("fehlende Kundenangaben lösen keine Nacharbeit aus"));
    SelfTest::check(briefNamesTheBase(), QStringLiteral("Grundlage, Grundton, Stil und Design-Prompt stehen im Briefing"));
    SelfTest::check(styleKindsAndRecipes(), QStringLiteral("acht Stilarten, Rezept je Funnel-Typ"));
    SelfTest::check(designPromptsReadSafely(), QStringLiteral("Design-Prompts werden sicher gelesen"));
}
