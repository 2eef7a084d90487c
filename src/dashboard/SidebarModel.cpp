/*
 * Turns project, task and session data passed in by the caller into the sections, counts, badges
 * and German texts of the sidebar. A section is the thread between the functions: `sections` picks
 * and orders them, and `title`, `flag` and `count` each map one to its text, setting or number.
 * `isOpen` goes through `flag` to the shared settings, while the other functions work from their
 * arguments and constants. Nothing is cached from the data, so the caller asks again after a
 * change.
 */
#include "SidebarModel.h"
#include "notch/Inbox.h"

QList<SidebarModel::Section> SidebarModel::sections(bool anyArchived, bool anyEnded)
{
    QList<Section> out{Section::control, Section::premium, Section::projects};
    if (anyArchived)
        out.append(Section::archive);
    out.append(Section::sessions);
    if (anyEnded)
        out.append(Section::ended);
    out.append(Section::tools);
    return out;
}

QString SidebarModel::title(Section section)
{
    switch (section) {
    case Section::control: return QStringLiteral("Steuerung");
    case Section::premium: return QStringLiteral("Premium");
    case Section::projects: return QStringLiteral("Projekte");
    case Section::archive: return QStringLiteral("Archiv");
    case Section::sessions: return QStringLiteral("Aktive Sitzungen");
    case Section::ended: return QStringLiteral("Beendet");
    case Section::tools: return QStringLiteral("Werkzeuge");
    }
    // The switch has no default, so a compiler that checks enum switches can point out a section
    // added without a title.
    return {};
}

// The pointers refer to the namespace's constants, which last as long as the program, so callers
// may hold them but must not delete them.
const Defaults::Key* SidebarModel::flag(Section section)
{
    switch (section) {
    case Section::control: return nullptr;
    case Section::premium: return &kPremium;
    case Section::projects: return &kProjects;
    case Section::archive: return &kArchive;
    case Section::sessions: return &kSessions;
    case Section::ended: return &kEnded;
    case Section::tools: return &kTools;
    }
    return nullptr;
}

bool SidebarModel::isOpen(Section section)
{
    const Defaults::Key* key = flag(section);
    // No key means the section cannot be collapsed. The null test must come before the
    // dereference.
    return !key || Defaults::shared().boolValue(*key);
}

const QList<const Defaults::Key*>& SidebarModel::keys()
{
    // `kAllProjects` belongs here although `flag` has no section for it: it is the list's long or
    // short state, not an open flag. A new sidebar setting must be added by hand, or
    // `isSidebarKey` will not recognise it.
    static const QList<const Defaults::Key*> all{&kPremium, &kProjects, &kAllProjects, &kSessions,
                                                 &kEnded,   &kArchive,  &kTools};
    return all;
}

bool SidebarModel::isSidebarKey(const QString& key)
{
    for (const Defaults::Key* known : keys())
        if (key == QLatin1String(known->name))
            return true;
    return false;
}

SidebarModel::Counts SidebarModel::counts(const QList<Project>& projects, int liveSessions, int endedSessions)
{
    // The values follow the field order of `Counts`: active, archived, live, ended. Two active
    // projects and one archived, with 3 live and 0 ended sessions, give {2, 1, 3, 0}.
    Counts out{0, 0, liveSessions, endedSessions};
    for (const Project& project : projects)
        ++(project.isArchived() ? out.archived : out.active);
    return out;
}

// An empty section still gives 0, which differs from no count at all; hiding a zero is left to
// `SidebarRules::headerShowsCount`.
std::optional<int> SidebarModel::count(Section section, const Counts& counts)
{
    switch (section) {
    case Section::projects: return counts.active;
    case Section::archive: return counts.archived;
    case Section::sessions: return counts.live;
    case Section::ended: return counts.ended;
    default: return std::nullopt;
    }
}

QString SidebarModel::archiveEntry(bool archived)
{
    return archived ? QStringLiteral("Aus dem Archiv holen") : QStringLiteral("Ins Archiv");
}

QList<Project> SidebarModel::archived(const QList<Project>& projects)
{
    QList<Project> out;
    for (const Project& project : projects)
        if (project.isArchived())
            out.append(project);
    return out;
}

QHash<QUuid, int> SidebarModel::projectBadges(const QList<PipelineTask>& tasks, const QDateTime& now)
{
    // Whether a task waits depends on the task alone, so one pass over all tasks gives every
    // project's count.
    QHash<QUuid, int> out;
    // The first hit on an id inserts 0 and then raises it to 1. A project with nothing waiting has
    // no entry, so readers must take a missing id as zero.
    for (const PipelineTask& task : Inbox::results(tasks, now))
        ++out[task.projectID];
    return out;
}

std::optional<QString> SidebarModel::showAllLabel(int activeProjects, bool all)
{
    // The limit has to equal `SideProjects::kShortList`, or the toggle would appear with nothing
    // to unfold or be absent while projects are hidden. Six gives no label, seven gives "Alle 7
    // zeigen".
    if (activeProjects <= 6)
        return std::nullopt;
    return all ? QStringLiteral("Weniger zeigen") : QStringLiteral("Alle %1 zeigen").arg(activeProjects);
}

QString SidebarModel::removeMessage(int taskCount)
{
    return QStringLiteral("%1 Aufgaben verschwinden aus der App. Der Ordner auf deinem Rechner bleibt.").arg(taskCount);
}

QString SidebarModel::removeButton(const QString& projectName)
{
    // One `arg` call does not scan the inserted name again, so a project name containing "%1"
    // comes out unchanged.
    return QStringLiteral("„%1“ entfernen").arg(projectName);
}

std::optional<SidebarItem> SidebarModel::afterLeaving(const std::optional<SidebarItem>& current, const QUuid& id)
{
    // An empty selection compares unequal to a project, so it stays empty, as does a selection of
    // something else.
    if (current == SidebarItem::project(id))
        return SidebarItem(SidebarItem::Kind::start);
    return current;
}

QString SidebarModel::versionText(const QString& version)
{
    return QLatin1Char('v') + version;
}

QString SidebarModel::versionToolTip(const QString& version, const std::optional<QString>& update)
{
    if (update)
        return QStringLiteral("Neue Version %1 verfügbar").arg(*update);
    return QStringLiteral("NUBRIK %1 · Updates ansehen").arg(version);
}
