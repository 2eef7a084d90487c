/*
 * Provides the texts and controls of the framework overview and carries out two of its actions.
 * Facts::of() copies what the cards need out of the store, and the card functions work from those
 * values alone. toggleSkills() and prepare() change the store or a project and leave a sentence
 * about the outcome in `info`. The set of prepared project paths marks the picker's entries and is
 * renewed by separate reads, of which takePrepared() accepts only the latest.
 */
#include "FrameworkOverviewModel.h"
#include "projects/FrameworkService.h"
#include "projects/FrameworkStore.h"
#include "core/NubrikError.h"
#include "projects/ProjectStore.h"

namespace {
constexpr int kTailLines = 4;
}

FrameworkOverviewModel::Facts FrameworkOverviewModel::Facts::of(const FrameworkStore& store)
{
    // The values are assigned by position, so their order must match the fields of Facts.
    return {store.installedVersion(), store.remoteVersion(), store.busy(),      store.updateAvailable(),
            int(store.skills().size()), int(store.linkedSkills().size())};
}

FrameworkOverviewModel::Card FrameworkOverviewModel::frameworkCard(const Facts& facts)
{
    const QString service = FrameworkService::displayName();
    Card card;
    if (!facts.installed) {
        card.title = QStringLiteral("Framework installieren");
        card.text = QStringLiteral("Lädt das Framework von %1 (geprüft per Prüfsumme) und richtet es auf deinem Rechner "
                                   "ein. Dauert wenige Sekunden.")
                        .arg(service);
        card.control = Control::primary;
        card.label = QStringLiteral("Jetzt installieren");
    } else {
        // Both conditions are needed: the title and the button label below read the remote
        // version, which may still be unknown.
        const bool update = facts.updateAvailable && facts.remote;
        card.title = update ? QStringLiteral("Update auf %1 verfügbar").arg(*facts.remote)
                            : QStringLiteral("Installiert und aktuell");
        // All three values go into one arg() call, so a "%1" inside a version or service name
        // would not be replaced again.
        card.text = QStringLiteral("Installiert: %1 · aktuell auf %2: %3. Liegt in ~/.nubrik2/NB-PREMIUM-TAKTWERK-FRAMEWORK. "
                                   "Ein Update verknüpft danach die Skills für Claude Code und Codex neu und setzt den "
                                   "Hinweis für neue Projekte.")
                        .arg(*facts.installed, service, facts.remote.value_or(QStringLiteral("wird geprüft …")));
        card.control = update ? Control::primary : Control::plain;
        card.label = update ? QStringLiteral("Auf %1 aktualisieren").arg(*facts.remote)
                            : QStringLiteral("Im Dateimanager zeigen");
    }
    // This comes last because running work overrides the button in both cases, installed or not:
    // its label gives way to the text of the work, while title and text stay.
    if (facts.busy) {
        card.control = Control::spinner;
        card.label = *facts.busy;
    }
    return card;
}

FrameworkOverviewModel::Card FrameworkOverviewModel::skillsCard(const Facts& facts)
{
    // With 12 skills, 12 linked ones offer switching off, while 11 still offer activation. An
    // empty list counts as fully linked, as 0 >= 0.
    const bool all = facts.linked >= facts.skills;
    Card card;
    card.title = all ? QStringLiteral("%1 Skills aktiv in Claude Code und Codex").arg(facts.skills)
                     : QStringLiteral("Skills für Claude Code und Codex aktivieren");
    card.text = QStringLiteral("Claude Code und Codex nutzen die %1 Skills (Hero, Mobil, SEO, Conversion, QA, Deploy …) "
                               "dann in jeder Sitzung automatisch, wenn sie passen. Gilt für neu gestartete Sitzungen.")
                    .arg(facts.skills);
    card.control = all ? Control::plain : Control::primary;
    card.label = all ? QStringLiteral("Skills deaktivieren") : QStringLiteral("Skills aktivieren");
    return card;
}

FrameworkOverviewModel::Card FrameworkOverviewModel::projectCard()
{
    return {QStringLiteral("Projekt nach dem Framework bauen"),
            QStringLiteral("Legt AGENTS.md und einen Framework-Block in die CLAUDE.md eines Projekts. Ab dann arbeitet der "
                           "Agent dort nach Regelwerk, Abläufen und Prüfverfahren. Projektvorlagen und Funnel-Hacks "
                           "bekommen das automatisch."),
            Control::plain, QStringLiteral("Vorbereiten")};
}

// Keeps the last four lines of a setup log that are not empty. Six such lines start at index 6 - 4
// = 2; with three the start would be -1, so it is held at 0 and all three stay.
QString FrameworkOverviewModel::setupTail(const QString& log)
{
    const QStringList lines = log.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
    return lines.mid(qMax(0, int(lines.size()) - kTailLines)).join(QLatin1Char('\n'));
}

// Skipped skills are named along with the reason, so the user can see why fewer are active than
// exist.
QString FrameworkOverviewModel::linkInfo(int linked, const QStringList& skipped)
{
    if (skipped.isEmpty())
        return QStringLiteral("%1 Skills aktiv.").arg(linked);
    // The number is turned into text first because the arg() form that fills several places at
    // once takes strings only.
    return QStringLiteral("%1 aktiv. Nicht verändert, weil gleichnamige eigene Ordner existieren: %2")
        .arg(QString::number(linked), skipped.join(QStringLiteral(", ")));
}

QList<FrameworkOverviewModel::Stat> FrameworkOverviewModel::stats(const FrameworkStore& store, int vorlagen)
{
    return {{QString::number(store.docs().size()), QStringLiteral("Kapitel Wissen")},
            {QString::number(store.prompts().size()), QStringLiteral("Prompt-Vorlagen")},
            {QString::number(store.skills().size()), QStringLiteral("Skills")},
            {QString::number(vorlagen), QStringLiteral("Projektvorlagen")}};
}

QString FrameworkOverviewModel::pickerLabel(const Project& project) const
{
    // Projects are matched by path, exactly as stored, so the path given to the check must be
    // spelled the same way.
    return prepared.contains(project.path) ? project.name + QStringLiteral("  ✓") : project.name;
}

// Works on its arguments alone and touches no member; the result gets into the model through
// takePrepared().
QSet<QString> FrameworkOverviewModel::preparedAmong(const QStringList& paths)
{
    QSet<QString> found;
    for (const QString& path : paths)
        if (FrameworkStore::isPrepared(path))
            found.insert(path);
    return found;
}

bool FrameworkOverviewModel::takePrepared(quint64 asked, const QSet<QString>& paths)
{
    // `asked` is the number of the read that brought `paths`. If 3 comes back while the count is
    // at 4, the older answer is dropped, so it cannot undo a newer state. True is returned only
    // when the set really changed, which tells the caller whether the picker needs new labels.
    if (asked != preparedReads || paths == prepared)
        return false;
    prepared = paths;
    return true;
}

QString FrameworkOverviewModel::noProjectLabel()
{
    return QStringLiteral("Projekt wählen …");
}

QString FrameworkOverviewModel::removeLabel()
{
    return QStringLiteral("Framework von diesem Rechner entfernen");
}

void FrameworkOverviewModel::toggleSkills(FrameworkStore& store)
{
    // The decision comes from the card itself, so a click does what the button's label says: a
    // primary button links, a plain one unlinks.
    if (skillsCard(Facts::of(store)).control == Control::primary) {
        const auto [linked, skipped] = store.linkSkills();
        info = linkInfo(linked, skipped);
    } else {
        store.unlinkSkills();
        info = QStringLiteral("Skills deaktiviert.");
    }
}

void FrameworkOverviewModel::prepare(const FrameworkStore& store)
{
    const std::optional<Project> project = ProjectStore::shared().project(projekt);
    // With no project chosen, or one that no longer exists, nothing happens and `info` keeps its
    // last text.
    if (!project)
        return;
    try {
        store.prepareProject(project->path);
        // The path is added at once, so the check mark does not have to wait for the next read.
        // This line is reached only if the preparation did not throw.
        prepared.insert(project->path);
        // A read begun before may not have seen the new block.
        askPrepared();
        info = QStringLiteral("„%1“ arbeitet jetzt nach dem Framework.").arg(project->name);
    } catch (const NubrikError& error) {
        // The error's own message takes the place of the success text, and the set of prepared
        // paths stays unchanged.
        info = error.message;
    }
}
