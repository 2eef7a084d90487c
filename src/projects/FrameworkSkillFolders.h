#pragma once
#include "projects/FrameworkPackage.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>

// The agents' skill folders and the framework's skills linked into them. Only links into the
// framework are made or removed; whatever else holds a skill's place stays. Keeps no state;
// works on the disk.
namespace FrameworkSkillFolders {
// The folders skills are linked into: the Claude folder, and the Codex home's "skills" when
// Codex is there (its home exists or `codex` is on the search path).
QStringList targets();
// The skills whose entry in the Claude folder links to the framework's copy.
QSet<QString> linked(const QList<FrameworkSkill>& skills);
// Links every skill into each folder of `targets`; the number linked in the Claude folder and
// the names left alone because something else is in their place.
std::pair<int, QStringList> link(const QList<FrameworkSkill>& skills);
// Removes the framework's own links from the Claude and the Codex folder.
void unlink(const QList<FrameworkSkill>& skills);
}
