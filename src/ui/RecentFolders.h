#pragma once
#include "core/Defaults.h"

#include <QStringList>

// The recently used folders of the folder fields, newest first, in the setting "recentFolders".
// Main thread.
namespace RecentFolders {
extern const Defaults::Key kSetting;
inline constexpr int kKept = 5;

// The stored folders that still exist on disk, in stored order. Vanished ones stay stored
// until they drop off the end.
QStringList list();
// Records `folder` (expanded) as the newest; an existing entry moves to the front; the five
// newest are kept. A blank folder is ignored.
void add(const QString& folder);
}
