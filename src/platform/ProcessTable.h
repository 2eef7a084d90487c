#pragma once
#include <QStringList>
#include <QtGlobal>

// What runs on this machine, read from /proc. Each call walks the process table once and
// blocks for that walk (a few milliseconds); processes that end meanwhile are skipped.
namespace ProcessTable {
// The command names of the direct children of `parent`.
QStringList childNames(qint64 parent);
// True when a process of this user runs under the command name `name` (as /proc/<pid>/comm).
bool ownProcessRuns(const QString& name);
}
