/*
 * Supplies the starting text for a project's CLAUDE.md and appends a marked block to AGENTS.md
 * that refers to it, so the rules are kept in one place. Unlike the block of
 * AgentContext::writeBrief(), this one is added once and not refreshed afterwards.
 */
#include "projects/AgentInstructions.h"
#include "core/ProjectFile.h"

#include <QDebug>
#include <QDir>

bool AgentInstructions::writeAgentsPointer(const QString& folder, QString* error)
{
    const QString path = QDir(folder).filePath(QStringLiteral("AGENTS.md"));
    const auto file = ProjectFile::readText(path);
    // The start marker alone counts as proof that the block is there, so edits inside it survive,
    // and new wording here does not reach files that already have it. An unreadable file is left
    // alone and also reported as success.
    if (file.state == ProjectFile::State::unreadable || file.text.contains(markStart))
        return true;
    const QString block = markStart
                          + QStringLiteral("\n## Projektregeln (NUBRIK)\nZiel, Arbeitsweise und Pipeline dieses Projekts "
                                           "stehen in CLAUDE.md. Lies CLAUDE.md zu Beginn jeder Aufgabe und halte dich "
                                           "daran,\nauch wenn dort von „Claude“ die Rede ist: Es gilt genauso für dich.\n")
                          + markEnd;
    // Existing text is kept in full and the block goes below it after a blank line; only an empty
    // text gets the heading.
    const QString text = file.text.isEmpty() ? QStringLiteral("# AGENTS.md\n\n") + block + QLatin1Char('\n')
                                             : file.text + QStringLiteral("\n\n") + block + QLatin1Char('\n');
    return ProjectFile::writeText(folder, path, text, error);
}

void AgentInstructions::pointCodexToClaudeMd(const Project& project)
{
    QString why;
    // A project without its own agent follows standardAgent(). The && keeps AGENTS.md untouched
    // for agents other than `codex`.
    if (project.agent.value_or(standardAgent()) == Agent::codex && !writeAgentsPointer(project.path, &why))
        qWarning().noquote() << why;
}

// Contains no Steckbrief markers. AgentContext::writeBrief() adds them later and finds its place
// through the "# " heading on the first line, so that line should stay first.
QString AgentInstructions::claudeMd(const QString& name, const QString&)
{
    return QStringLiteral("# ") + name
           + QStringLiteral(
               "\n\n## Arbeitsweise\n- Erst verstehen und planen, dann umsetzen. Bei größeren Aufgaben zuerst einen "
               "kurzen Plan zeigen.\n- Kleine, nachvollziehbare Schritte. Nach jeder Änderung prüfen (Build, Tests, "
               "Ausführen).\n- Am Ende jeder Aufgabe kurz zusammenfassen: was geändert, wie geprüft, was offen ist.\n- "
               "Nichts behaupten, was nicht geprüft wurde.\n\n## Pipeline (NUBRIK)\nAufgaben dieses Projekts liegen in "
               "der NUBRIK-Pipeline. Befehle im Terminal:\n- `nubrik2 tasks` – Aufgaben dieses Projekts anzeigen\n- "
               "`nubrik2 add \"Titel\" \"Beschreibung\"` – neue Aufgabe zu den Ideen legen\n- `nubrik2 move <id> "
               "backlog|ready|review|done` – Aufgabe verschieben (backlog = Ideen, review = Prüfung)\nWenn du gebeten "
               "wirst, ein Vorhaben zu planen, zerlege es in einzelne, prüfbare Aufgaben und lege sie mit `nubrik2 add` "
               "an.");
}
