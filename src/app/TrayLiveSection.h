#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class ProjectStore;
class Store;

// The live part of the tray menu, rebuilt each time the menu opens: "Status anzeigen" (for
// trays that never report a left click), what waits, a new project, the voice app when its
// tool is there, and the running background runs. "Neuen Funnel bauen …" stays once, among
// the fixed items.
namespace TrayLiveSection {
struct Entry {
    enum class Kind { status, inbox, newProject, voice, separator, run };
    Kind kind = Kind::separator;
    QString title;

    bool operator==(const Entry&) const = default;
};

constexpr int kMaxRuns = 5;
inline const QString kRunPrefix = QStringLiteral("Läuft: ");

// The entries for a waiting count, whether the voice tool is installed and the titles of the
// running background runs in list order (only the first five are listed).
QList<Entry> entries(int waiting, bool voiceTool, const QStringList& runTitles);
// The same for the moment: the live store's count, the voice bridge and the runs.
QList<Entry> current(const Store& store, const ProjectStore& projects);
}
