/*
 * Keeps the recent folders in the shared settings: add() rewrites the stored list, list() filters
 * it on reading without changing it.
 */
#include "RecentFolders.h"
#include "ui/FolderCheck.h"

#include <QFileInfo>

const Defaults::Key RecentFolders::kSetting{"recentFolders", Defaults::Type::StringList, QStringList()};

QStringList RecentFolders::list()
{
    QStringList existing;
    for (const QString& folder : Defaults::shared().stringListValue(kSetting))
        if (QFileInfo::exists(folder))
            existing << folder;
    return existing;
}

void RecentFolders::add(const QString& folder)
{
    const QString expanded = FolderCheck::expand(folder);
    if (expanded.isEmpty())
        return;
    QStringList stored = Defaults::shared().stringListValue(kSetting);
    // Removing before prepending avoids duplicates: a, b, c, d, e plus c becomes c, a, b, d, e.
    stored.removeAll(expanded);
    stored.prepend(expanded);
    Defaults::shared().set(kSetting, QStringList(stored.mid(0, kKept)));
}
