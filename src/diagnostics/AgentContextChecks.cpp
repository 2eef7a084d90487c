/*
 * Checks what AgentContext writes for an agent: the prompt that starts a task and the project
 * brief in CLAUDE.md. run() builds a sample project and tasks in a scratch folder, then searches
 * the produced texts for phrases from that sample data and for fixed wording. It ends with two
 * checks on project records: loading one with few fields and guessing a kind from the goal. The
 * phrases must match the sample texts, so changing one side means changing the other.
 */
#include "AgentContextChecks.h"
#include "ScratchFolder.h"
#include "SelfTest.h"
#include "core/AtomicFile.h"
#include "core/NubrikError.h"
#include "core/UuidText.h"
#include "projects/AgentContext.h"
#include "records/PipelineTask.h"
#include "records/Project.h"
#include "records/ProjectKind.h"
#include "projects/ProjectStore.h"

#include <QJsonObject>
#include <algorithm>

namespace {
// True when each piece occurs somewhere, in any order; an empty list passes. The pieces are
// decoded as UTF-8 because some hold characters beyond ASCII, such as the dash in "35–55".
bool containsAll(const QString& text, std::initializer_list<const char*> pieces)
{
    return std::all_of(pieces.begin(), pieces.end(), [&](const char* piece) { return text.contains(QString::fromUtf8(piece)); });
}

// Fills in just what ties a task to a project and a stage; run() adds details, feedback or a
// result where a check looks for them.
PipelineTask task(const QUuid& project, const QString& title, Stage stage)
{
    PipelineTask made;
    made.projectID = project;
    made.title = title;
    made.stage = stage;
    return made;
}

// A project with all brief fields filled. "im Mai" in the goal matters twice: the prompt must
// contain it, and the rewritten CLAUDE.md must not.
Project retreat(const QString& folder)
{
    Project project;
    project.name = QStringLiteral("Yoga Retreat");
    project.path = folder;
    project.goal = QStringLiteral("Leadpage, die Anmeldungen für das Retreat im Mai sammelt");
    project.kind = ProjectKind::funnel;
    project.audience = QStringLiteral("Frauen 35–55, gestresst im Job");
    project.doneWhen = QStringLiteral("Formular sendet, mobil geprüft");
    return project;
}

// Writes the brief twice with different goals and returns the resulting file. The project is taken
// by value, so the changed goal stays in here. An unreadable file gives an empty text, which fails
// the caller's check.
QString briefTwiceInClaudeMd(Project project, const ScratchFolder& folder)
{
    const QString claudeMd = folder.file(QStringLiteral("CLAUDE.md"));
    // The file gets its ordinary content first, so the check can tell whether writing a brief
    // keeps the text around it.
    AtomicFile::write(claudeMd, ProjectStore::claudeMd(project.name, project.goal).toUtf8());
    AgentContext::writeBrief(project);
    project.goal = QStringLiteral("Leadpage für das Retreat im Juni");
    AgentContext::writeBrief(project);
    return QString::fromUtf8(AtomicFile::read(claudeMd).value_or(QByteArray()));
}

// Dates in "projects.json" are ISO 8601 texts; the oldest records carry the reference date.
bool oldRecordLoads()
{
    try {
        // Carries no kind, audience or finishing condition. Success means that loading does not
        // throw; the loaded values are not compared.
        Project::fromJson({{"id", UuidText::upper(QUuid::createUuid())}, {"name", "Alt"}, {"path", "/tmp"}, {"goal", ""},
                           {"created", "2001-01-01T00:00:00Z"}});
        return true;
    } catch (const NubrikError&) {
        return false;
    }
}
}

void AgentContextChecks::run()
{
    const ScratchFolder folder(QStringLiteral("nubrik-ctx-"), ScratchFolder::Name::shortUuid);
    const Project project = retreat(folder.path());
    PipelineTask hero = task(project.id, QStringLiteral("Hero-Sektion bauen"), Stage::backlog);
    hero.details = QStringLiteral("Headline und Bild");
    hero.feedback = {QStringLiteral("Headline zu lang")};
    PipelineTask colours = task(project.id, QStringLiteral("Farben festlegen"), Stage::done);
    colours.result = QStringLiteral("Palette Salbei/Creme in tokens.css");
    // The two backlog tasks differ in their project: `form` belongs to the sample project and must
    // show up in the prompt, while `foreign` has a random project id and must be left out.
    const PipelineTask form = task(project.id, QStringLiteral("Formular anbinden"), Stage::backlog);
    const PipelineTask foreign = task(QUuid::createUuid(), QStringLiteral("Fremdes Projekt"), Stage::backlog);

    const QString prompt = AgentContext::taskPrompt(hero, project, {hero, colours, form, foreign});
    SelfTest::check(containsAll(prompt, {"Retreat im Mai", "Frauen 35–55", "Fertig, wenn: Formular sendet"}),
                    QStringLiteral("Aufgabenstart enthält Ziel, Zielgruppe und „Fertig, wenn“"));
    SelfTest::check(containsAll(prompt, {"Formular anbinden", "Palette Salbei/Creme"}) && !prompt.contains(QLatin1String("Fremdes Projekt")),
                    QStringLiteral("Aufgabenstart kennt offene Aufgaben und letzte Ergebnisse (nur dieses Projekts)"));
    // "Headline zu lang" comes from the task's feedback. The other two phrases occur nowhere in
    // the sample data, so taskPrompt() has to add them itself.
    SelfTest::check(containsAll(prompt, {"Headline zu lang", "390 px", "Funnel: jede Seite"}),
                    QStringLiteral("Aufgabenstart enthält Rückmeldungen und Qualitätsregeln für Funnels"));

    // Has no goal, audience or finishing condition, to see what the prompt says when the goal is
    // missing.
    Project bare;
    bare.name = QStringLiteral("X");
    bare.path = folder.path();
    const QString goalless = AgentContext::taskPrompt(hero, bare, {hero});
    // Needs both halves: the advice to derive the goal must be there, and the wording that tells
    // the agent to ask back must be gone.
    SelfTest::check(goalless.contains(QLatin1String("aus BRIEFING.md und der Aufgabe ableiten")) && !goalless.contains(QLatin1String("nachfragen)")),
                    QStringLiteral("fehlendes Ziel → aus Briefing ableiten, kein Widerspruch zu „nicht auf Antworten warten“"));

    const QString claudeMd = briefTwiceInClaudeMd(project, folder);
    // Splitting at the start marker counts the blocks: none gives 1 part, one gives 2, and a
    // second block appended by mistake would give 3. The goal texts then show that the one block
    // holds the newer brief.
    SelfTest::check(claudeMd.split(AgentContext::briefStart).size() == 2 && claudeMd.contains(QLatin1String("im Juni"))
                        && !claudeMd.contains(QLatin1String("im Mai")) && claudeMd.contains(QLatin1String("## Arbeitsweise"))
                        && claudeMd.startsWith(QLatin1String("# Yoga Retreat")),
                    QStringLiteral("Steckbrief in CLAUDE.md: ein Block, aktualisiert, Rest bleibt"));

    SelfTest::check(oldRecordLoads(), QStringLiteral("alte projects.json ohne Steckbrief lädt weiter"));
    // Both calls pass the same folder, so the differing goal text has to decide between the two
    // kinds.
    SelfTest::check(ProjectKinds::guess(folder.path(), QStringLiteral("Onepager für meine Praxis")) == ProjectKind::website
                        && ProjectKinds::guess(folder.path(), QStringLiteral("Webinar-Funnel")) == ProjectKind::funnel,
                    QStringLiteral("Projektart wird aus dem Ziel erraten"));
}
