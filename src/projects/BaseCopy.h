#pragma once
#include <QString>
#include <QStringList>

// Copying a design base's files into a project folder: only regular files reached without a
// link and staying inside their source, never over an existing entry and never through a
// link in the project. Blocking file work, any thread.
namespace BaseCopy {
// A source's own agent files, framework and hosting settings, working folders, build output
// and local environment files, which a project does not take over.
bool staysBehind(const QString& relative);

// Creates the folders of the relative file path `relative` below `dir` as needed; false when
// one of them is a link or a file, so nothing is ever written through a link.
bool makeParents(const QString& dir, const QString& relative);

// Copies each of `files` (relative to `root`) that does not stay behind to the same place
// below `dir`, and the source's own "AGENTS.md" as "VORLAGE-REGELN.md". Errors skip a file.
void into(const QString& root, const QStringList& files, const QString& dir);
}
