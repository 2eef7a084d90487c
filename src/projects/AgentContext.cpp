/*
 * Builds the German texts that tell an agent about a project and its task, from the records and
 * from which files exist in the project folder. brief() and rulesBlock() are the shared pieces:
 * taskPrompt() and briefSection() use both, planPrompt() only the first. taskPrompt() adds
 * sections on other tasks, notes and the build step, in a fixed order that ends with the closing
 * instructions. writeBrief() puts the block between two markers in CLAUDE.md, so that a later call
 * can find and replace it. stepNotes() lists framework documents only for a project that counts as
 * prepared, which is what prepareFramework() is for.
 */
#include "AgentContext.h"
#include "core/NubrikError.h"
#include "core/Text.h"
#include "projects/FrameworkStore.h"
#include "projects/BasePrep.h"
#include "projects/Lessons.h"
#include "records/PipelineTask.h"
#include "records/Project.h"
#include "core/ProjectFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
// Limits for what a task prompt quotes: kOpenTasks, kRecentResults and kNotes count entries, the
// two lengths go to Text::clip for each entry.
constexpr int kOpenTasks = 12;
constexpr int kRecentResults = 3;
constexpr int kResultLength = 350;
constexpr int kNotes = 6;
constexpr int kNoteLength = 1800;

const QString kClosing = QStringLiteral(
    "\n## Vorgehen\n1. Lies CLAUDE.md, BRIEFING.md und AGENTS.md (soweit vorhanden) und die Dateien, die diese "
    "Aufgabe betrifft.\n2. Warte nicht auf Antworten, hier liest niemand live mit. Fehlt etwas, triff eine "
    "vorsichtige Annahme ohne erfundene Fakten, setz um und nenne es am Ende unter „Offene Fragen“. Nur wenn ohne "
    "Antwort gar nichts Sinnvolles geht, hör auf und stell genau diese Fragen.\n3. Setz die Aufgabe vollständig "
    "um. Prüfe das Ergebnis wirklich (bauen, Tests, Seite ansehen) und behebe, was du findest.\n4. Schließe mit "
    "einer kurzen Zusammenfassung: was geändert, wie geprüft, was offen ist. Die nächste Aufgabe baut darauf auf.");

// Drops the label along with the value, so an absent or empty field leaves no bare "- Zielgruppe:
// " line in the brief.
void appendLine(QString& out, const QString& label, const std::optional<QString>& value)
{
    if (const auto text = value ? Text::nonEmpty(*value) : std::nullopt)
        out += label + *text + QLatin1Char('\n');
}

QString oneLine(QString text)
{
    // The pair goes first so that a Windows line break becomes one space; replacing the single
    // characters first would turn "a\r\nb" into "a  b" with two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

// Leaves out the task itself, which would otherwise be listed among the tasks the agent is told
// not to work on.
QList<PipelineTask> otherTasksOfProject(const PipelineTask& task, const Project& project, const QList<PipelineTask>& all)
{
    QList<PipelineTask> out;
    for (const auto& other : all)
        if (other.projectID == project.id && other.id != task.id)
            out.append(other);
    return out;
}

QString openTasksSection(const QList<PipelineTask>& others)
{
    QList<PipelineTask> open;
    // A task in review still counts as open here. With a result it can therefore show up in
    // recentResultsSection() as well.
    for (const auto& other : others)
        if (other.stage != Stage::done)
            open.append(other);
    if (open.isEmpty())
        return {};
    // Oldest first, and the cut comes after the sort: of 15 open tasks the 12 created first are
    // listed and the 3 newest are left out. Equal times keep the order of the task list.
    std::stable_sort(open.begin(), open.end(), [](const auto& a, const auto& b) { return a.created < b.created; });
    QStringList lines;
    for (const auto& other : open.first(std::min<qsizetype>(open.size(), kOpenTasks)))
        lines.append(QStringLiteral("- [%1] %2").arg(stageLabel(other.stage), other.title));
    return QStringLiteral("\n## Weitere offene Aufgaben (nicht jetzt bearbeiten, nur zur Einordnung)\n")
           + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString recentResultsSection(const QList<PipelineTask>& others)
{
    QList<PipelineTask> finished;
    // A task without a result text is skipped even when it is done, since there would be nothing
    // to build on.
    for (const auto& other : others)
        if ((other.stage == Stage::review || other.stage == Stage::done) && other.result && !other.result->isEmpty())
            finished.append(other);
    if (finished.isEmpty())
        return {};
    // Latest change first, the reverse of the open tasks, so that the cut below keeps the newest
    // results.
    std::stable_sort(finished.begin(), finished.end(), [](const auto& a, const auto& b) { return a.updated > b.updated; });
    QString out = QStringLiteral("\n## Zuletzt erledigt (darauf aufbauen, nichts doppelt machen)\n");
    // Clipping before flattening is enough to hold the limit, because oneLine() can only keep or
    // shorten the length. The flattening keeps each result within its own list line.
    for (const auto& other : finished.first(std::min<qsizetype>(finished.size(), kRecentResults)))
        out += QStringLiteral("- ") + other.title + QStringLiteral(": ") + oneLine(Text::clip(*other.result, kResultLength))
               + QLatin1Char('\n');
    return out;
}

QString notesSection(const PipelineTask& task)
{
    QStringList notes;
    for (const auto& comment : task.comments.value_or(QList<TaskComment>{}))
        notes.append(comment.text);
    // Feedback is appended after the comments, so it is the part that survives when the list is
    // cut from the front.
    notes += task.feedback;
    if (notes.isEmpty())
        return {};
    QStringList lines;
    // Keeps the last six notes: with 4 comments and 5 feedback entries mid(3) drops the first
    // three comments. With fewer than six the difference is negative and max() starts at 0, which
    // keeps them all.
    for (const auto& note : notes.mid(std::max<qsizetype>(0, notes.size() - kNotes)))
        lines.append(QStringLiteral("- ") + Text::clip(note, kNoteLength));
    return QStringLiteral("\n## Hinweise zu dieser Aufgabe\n") + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The reading list of one build step, as paths relative to FrameworkStore::root(), which
// frameworkNotes() names in front of them. Only the structure step depends on the project kind.
QStringList frameworkDocuments(BuildStep step, ProjectKind kind)
{
    switch (step) {
    case BuildStep::structure: {
        QStringList docs{QStringLiteral("docs/11-content-und-sprache.md"), QStringLiteral("docs/19-feedback-learnings.md")};
        if (kind == ProjectKind::funnel)
            docs.append(QStringLiteral("docs/20-funnels-und-leadpages.md"));
        return docs;
    }
    case BuildStep::design:
        return {QStringLiteral("docs/02-design-system.md"), QStringLiteral("docs/04-hero-varianten.md"),
                QStringLiteral("docs/03-motion.md")};
    case BuildStep::pages:
        return {QStringLiteral("docs/05-sektionen-katalog.md"), QStringLiteral("docs/06-navigation.md"),
                QStringLiteral("docs/07-mobile.md")};
    case BuildStep::polish:
        return {QStringLiteral("docs/15-qa-checklisten.md"), QStringLiteral("docs/10-conversion.md")};
    }
    // Reached only by a step value outside the four cases; frameworkNotes() would then name no
    // document.
    return {};
}

QString frameworkNotes(BuildStep step, const Project& project)
{
    return QStringLiteral("Lies dazu (nur diese, mit dem Read-Werkzeug, nicht mit cd oder cat) aus ")
           + FrameworkStore::root() + QStringLiteral(": ")
           + frameworkDocuments(step, project.effectiveKind()).join(QStringLiteral(", "))
           + QStringLiteral(". Übernimm Regeln und Bausteine, soweit sie zum Projekt passen. "
                            "Verlangt das Framework eine Freigabe oder Fotos, ist das hier kein Stopp: nimm vorhandenes "
                            "Material und melde Fehlendes als offene Frage. Liegt keine Design-Grundlage im Projekt, sind "
                            "die Bausteine in reference/website (Aufbau, Reveal, BlurText, Seitenkopf, Abschluss) der "
                            "Mindeststandard für Bewegung und Wertigkeit: ansehen und gleichwertig umsetzen. Lokale Pakete "
                            "über npm sind erlaubt, keine Skripte von fremden Servern.\n");
}

// Where the Steckbrief block goes in a CLAUDE.md that has none yet.
QString withBriefPlaced(const QString& text, const QString& section)
{
    // The longer form must be tried first, as the shorter one is its beginning and would leave an
    // extra line break behind. The shorter one matches where the file ends right after the
    // placeholder.
    for (const QString& placeholder : {QStringLiteral("## Ziel\n(noch offen)\n"), QStringLiteral("## Ziel\n(noch offen)")}) {
        const qsizetype at = text.indexOf(placeholder);
        if (at >= 0)
            return QString(text).replace(at, placeholder.size(), section + QLatin1Char('\n'));
    }
    // Needs a first line that is a "# " heading and ends in a line break: "# Name\nText" becomes
    // "# Name\n\n", the section, "\nText". Without such a line the section goes to the top of the
    // file.
    const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
    if (firstBreak >= 0 && text.startsWith(QLatin1String("# ")))
        return QString(text).insert(firstBreak + 1, QLatin1Char('\n') + section + QLatin1Char('\n'));
    return section + QStringLiteral("\n\n") + text;
}
}

QString AgentContext::brief(const Project& project)
{
    QString out = QStringLiteral("- Art: ") + ProjectKinds::label(project.effectiveKind()) + QLatin1Char('\n');
    // The goal line is written even without a goal and then tells the agent where to derive it
    // from, unlike the three optional lines below.
    out += QStringLiteral("- Ziel: ")
           + (project.goal.isEmpty() ? QStringLiteral("(nicht eingetragen – aus BRIEFING.md und der Aufgabe ableiten)")
                                     : project.goal)
           + QLatin1Char('\n');
    appendLine(out, QStringLiteral("- Zielgruppe: "), project.audience);
    appendLine(out, QStringLiteral("- Angebot / Inhalt: "), project.offer);
    appendLine(out, QStringLiteral("- Fertig, wenn: "), project.doneWhen);
    return out;
}

QString AgentContext::rulesBlock(const Project& project)
{
    QStringList lines;
    for (const auto& rule : ProjectKinds::rules(project.effectiveKind()))
        lines.append(QStringLiteral("- ") + rule);
    return lines.join(QLatin1Char('\n'));
}

// The sections on other tasks and notes, and stepNotes(), return either an empty string or text
// that starts with its own line break and heading, so they are appended without checks. A new
// section should keep to that form.
QString AgentContext::taskPrompt(const PipelineTask& task, const Project& project, const QList<PipelineTask>& all)
{
    QString out = QStringLiteral("Aufgabe aus der NUBRIK-Pipeline (ID ") + task.shortId() + QStringLiteral("): ")
                  + task.title + QLatin1Char('\n');
    if (!task.details.isEmpty())
        out += QLatin1Char('\n') + task.details + QLatin1Char('\n');
    out += QStringLiteral("\n## Projekt ") + project.name + QLatin1Char('\n') + brief(project);
    const auto others = otherTasksOfProject(task, project, all);
    out += openTasksSection(others);
    out += recentResultsSection(others);
    out += notesSection(task);
    out += stepNotes(task, project);
    out += Lessons::shared().block(project);
    out += QStringLiteral("\n## Qualität\n") + rulesBlock(project) + QLatin1Char('\n');
    out += kClosing;
    return out;
}

// The plan itself is not stored by this code: the prompt has the agent enter each task with
// `nubrik2 add`, so the pipeline receives it through the command-line tool.
QString AgentContext::planPrompt(const Project& project, const QString& vorhaben)
{
    return QStringLiteral("Plane folgendes Vorhaben für das Projekt ") + project.name
           + QStringLiteral(", ohne Code zu ändern:\n\n") + vorhaben + QStringLiteral("\n\n## Steckbrief\n") + brief(project)
           + QStringLiteral(
               "\nLies dich zuerst ins Projekt ein und schau mit `nubrik2 tasks`, was schon geplant oder erledigt ist "
               "(nichts doppelt anlegen). Ist Wesentliches unklar, frag kurz nach.\nZerlege das Vorhaben dann in 3–12 "
               "kleine, prüfbare Aufgaben in sinnvoller Reihenfolge. Lege jede mit `nubrik2 add \"Titel\" "
               "\"Beschreibung\"` an; die Beschreibung endet mit „Fertig, wenn: …“. Zeig am Ende `nubrik2 tasks`.");
}

// Begins and ends exactly with the markers, with no line break outside them. writeBrief() relies
// on this: replacing a block with the same section gives back the same text.
QString AgentContext::briefSection(const Project& project)
{
    return briefStart + QStringLiteral("\n## Steckbrief\n") + brief(project) + QStringLiteral("\n## Qualität\n")
           + rulesBlock(project) + QLatin1Char('\n') + briefEnd;
}

bool AgentContext::writeBrief(const Project& project, QString* error)
{
    const QString path = QDir(project.path).filePath(QStringLiteral("CLAUDE.md"));
    const auto file = ProjectFile::readText(path);
    // Reported as success, so a caller cannot tell from the return value that nothing was written.
    if (file.state == ProjectFile::State::unreadable)
        return true;
    // A missing file starts as a lone heading line, which makes withBriefPlaced() put the block
    // below it.
    const QString text = file.state == ProjectFile::State::missing ? QStringLiteral("# ") + project.name + QLatin1Char('\n')
                                                                   : file.text;
    const QString section = briefSection(project);
    QString updated;
    const qsizetype start = text.indexOf(briefStart);
    // The search for the end marker begins at the start marker, so an end marker standing earlier
    // in the file is not taken for this block's.
    const qsizetype end = start >= 0 ? text.indexOf(briefEnd, start) : -1;
    // The replaced span covers both markers: with start 10, end 200 and a 27-character end marker
    // it is 200 + 27 - 10 = 217 characters.
    if (end >= 0)
        updated = QString(text).replace(start, end + briefEnd.size() - start, section);
    else
        updated = withBriefPlaced(text, section);
    // An unchanged block is not written again, so repeated calls leave the file and its
    // modification time alone.
    if (updated == text && file.state != ProjectFile::State::missing)
        return true;
    return ProjectFile::writeText(project.path, path, updated, error);
}

// Builds the section from the step and from files found in the project folder at the time of the
// call, so the same task can get a different prompt once such a file appears.
QString AgentContext::stepNotes(const PipelineTask& task, const Project& project)
{
    if (!task.step)
        return {};
    const BuildStep step = *task.step;
    const QDir folder(project.path);
    QString out = QStringLiteral("\n## Ablauf\nDu bearbeitest Stufe %1 von 4 (%2). Bleib in dieser Stufe. "
                                 "Die früheren Stufen sind abgenommen und verbindlich; Rückmeldungen daraus gelten als "
                                 "Freigabe.\n")
                      .arg(BuildSteps::position(step))
                      .arg(BuildSteps::title(step));
    if (folder.exists(QStringLiteral("FUNNEL.md")))
        out += QStringLiteral("FUNNEL.md legt Seiten, Reihenfolge, Ziele und Knopftexte fest und ist verbindlich; "
                              "Knopftexte mit „(Vorschlag)“ konkreter formulieren.\n");
    if (folder.exists(QStringLiteral("brand/tokens.css")))
        out += QStringLiteral("brand/tokens.css und brand/ legen Farben, Schriften und Logo fest. Nutze sie als "
                              "Grundlage statt neuer Farben.\n");
    // Either file is enough for the hint, although its text names both.
    if (folder.exists(QStringLiteral("analyse/ANALYSE.md")) || folder.exists(QStringLiteral("ADAPTION.md")))
        out += QStringLiteral("analyse/ANALYSE.md und ADAPTION.md zeigen, was am Vorbild wirkt: Aufbau und "
                              "Wirkprinzip nutzen, Texte, Bilder und Marke vollständig eigen.\n");
    if (FrameworkStore::isPrepared(project.path))
        out += frameworkNotes(step, project);
    // Asked for every build step, whether or not the framework is prepared.
    out += BasePrep::notes(step, project.path);
    return out;
}

void AgentContext::prepareFramework(const Project& project)
{
    auto& framework = FrameworkStore::shared();
    // Does nothing for a project kind that is not web, without an installed framework, or when the
    // project is already prepared; the last test makes repeated calls harmless.
    if (!ProjectKinds::isWeb(project.effectiveKind()) || !framework.installedVersion()
        || FrameworkStore::isPrepared(project.path))
        return;
    // Only NubrikError is swallowed; other exceptions still reach the caller.
    try {
        framework.prepareProject(project.path);
    } catch (const NubrikError&) {
        // The task or project creation that asked goes on without the framework.
    }
}
