/*
 * Holds a project's brief while it is edited. The constructor unpacks the project into plain
 * fields, `wording` supplies the texts shown with them, and `edited` lays the fields over the kept
 * copy, so that values without a field survive. `save` passes that result to the store first and
 * then to `AgentContext`.
 */
#include "projects/BriefEditorModel.h"

#include "core/Text.h"
#include "projects/AgentContext.h"
#include "projects/ProjectStore.h"

namespace {
constexpr int kMinGoalCharacters = 10;
}

BriefEditorModel::Wording BriefEditorModel::wording(Field field, ProjectKind kind)
{
    const bool web = ProjectKinds::isWeb(kind);
    switch (field) {
    case Field::goal:
        return {QStringLiteral("Ziel (Pflicht)"),
                web ? QStringLiteral("z. B. Leadpage, die Erstgespr\u00E4che f\u00FCr mein Coaching bucht")
                    : QStringLiteral("Was soll am Ende entstehen und wof\u00FCr?"),
                60};
    case Field::audience:
        return {QStringLiteral("Zielgruppe"),
                web ? QStringLiteral("Wer besucht die Seite? Was ist ihr Problem?")
                    : QStringLiteral("Wer nutzt das Ergebnis?"),
                40};
    case Field::offer:
        return {web ? QStringLiteral("Angebot und Inhalte") : QStringLiteral("Wichtige Inhalte / Vorgaben"),
                web ? QStringLiteral("Leistung, Preis, Ablauf, Belege (Bewertungen, Zahlen) \u2013 nur Echtes")
                    : QStringLiteral("Technik, Daten, Einschr\u00E4nkungen"),
                50};
    // Leaves the switch for the return below, as this wording is the same for web and other
    // projects.
    case Field::doneWhen:
        break;
    }
    return {QStringLiteral("Fertig, wenn \u2026"),
            QStringLiteral("z. B. \u201ESeite online, mobil gepr\u00FCft, Formular sendet an meine E-Mail\u201C"), 36};
}

bool BriefEditorModel::goalTooShort(const QString& goal)
{
    // Trimmed as in `edited`, so the check sees what would be saved: "  Shop  " counts as 4 and is
    // too short, ten characters are enough.
    return Text::characterCount(goal.trimmed()) < kMinGoalCharacters;
}

BriefEditorModel::BriefEditorModel(const Project& project)
    : kind(project.kind.value_or(ProjectKinds::guess(project.path, project.goal))),
      goal(project.goal),
      audience(project.audience.value_or(QString())),
      offer(project.offer.value_or(QString())),
      doneWhen(project.doneWhen.value_or(QString())),
      project(project)
{
}

QString BriefEditorModel::title() const
{
    return QStringLiteral("Steckbrief: ") + project.name;
}

Project BriefEditorModel::edited() const
{
    Project out = project;
    out.kind = kind;
    out.goal = goal.trimmed();
    // The reverse of the constructor: an emptied field becomes unset again instead of an empty
    // string.
    out.audience = Text::nonEmpty(audience);
    out.offer = Text::nonEmpty(offer);
    out.doneWhen = Text::nonEmpty(doneWhen);
    return out;
}

void BriefEditorModel::save() const
{
    // Built once, so the store and the brief receive the same values.
    const Project out = edited();
    ProjectStore::shared().updateProject(out);
    AgentContext::writeBrief(out);
}
