#pragma once
#include "core/Defaults.h"
#include "ui/SidebarItem.h"
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The rules of the main window's sidebar: which sections show, their open flags and counts,
// the project badges and toggle, the remove confirmation's texts and where the selection goes
// when a project leaves. Pure, except `isOpen`, which reads the settings.
namespace SidebarModel {
enum class Section { control, premium, projects, archive, sessions, ended, tools };

inline const Defaults::Key kPremium{"side.premium", Defaults::Type::Bool, true};
inline const Defaults::Key kProjects{"side.projects", Defaults::Type::Bool, true};
inline const Defaults::Key kAllProjects{"side.allProjects", Defaults::Type::Bool, false};
inline const Defaults::Key kSessions{"side.sessions", Defaults::Type::Bool, true};
inline const Defaults::Key kEnded{"side.ended", Defaults::Type::Bool, false};
inline const Defaults::Key kArchive{"side.archive", Defaults::Type::Bool, false};
inline const Defaults::Key kTools{"side.tools", Defaults::Type::Bool, true};

inline const QString kNoSessions = QStringLiteral("Keine läuft. Strg+N startet eine.");
inline const QString kNoSessionsTip = QStringLiteral("Neue Sitzung mit Claude Code oder Codex starten");
inline const QString kNewProject = QStringLiteral("Projekt anlegen …");
inline const QString kRemoveTitle = QStringLiteral("Projekt entfernen?");
inline const QString kSessionGone = QStringLiteral("Sitzung nicht mehr vorhanden");

// The sections in order; "Archiv" only with an archived project, "Beendet" only with an
// ended session.
QList<Section> sections(bool anyArchived, bool anyEnded);
QString title(Section section);
// The setting that keeps a section open; none for the fixed "Steuerung".
const Defaults::Key* flag(Section section);
// Whether a section's rows show now (a fixed section always).
bool isOpen(Section section);
// The seven section settings.
const QList<const Defaults::Key*>& keys();
// True when `key` is one of the seven section settings.
bool isSidebarKey(const QString& key);

// How many entries each counted section has.
struct Counts {
    int active = 0;
    int archived = 0;
    int live = 0;
    int ended = 0;
};
Counts counts(const QList<Project>& projects, int liveSessions, int endedSessions);
// The count a section's header gets; none for the sections without one.
std::optional<int> count(Section section, const Counts& counts);

QList<Project> archived(const QList<Project>& projects);
// The context menu's entries of a project row.
QString archiveEntry(bool archived);
inline const QString kRemoveEntry = QStringLiteral("Aus NUBRIK entfernen …");
// The waiting results per project id: what the inbox counts for each project's tasks.
QHash<QUuid, int> projectBadges(const QList<PipelineTask>& tasks, const QDateTime& now);
// "Alle <n> zeigen" or "Weniger zeigen"; nothing with six active projects or fewer.
std::optional<QString> showAllLabel(int activeProjects, bool all);

QString removeMessage(int taskCount);
QString removeButton(const QString& projectName);
// Where the selection goes once project `id` leaves the list: home when it was selected.
std::optional<SidebarItem> afterLeaving(const std::optional<SidebarItem>& current, const QUuid& id);

// The header's version button: "v<version>" and its tooltip, naming a known update.
QString versionText(const QString& version);
QString versionToolTip(const QString& version, const std::optional<QString>& update);
}
