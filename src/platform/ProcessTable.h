#pragma once
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>
#include <QtGlobal>

// What runs on this machine, read from /proc. Each call walks the process table once and
// blocks for that walk (a few milliseconds); processes that end meanwhile are skipped.
namespace ProcessTable {
// One line of /proc/<pid>/stat: the command name, and the fields after it (field 3 first).
struct Stat {
    QString name;
    QList<QByteArray> fields;
};
// Nothing when the process is gone or its line does not read.
std::optional<Stat> stat(qint64 pid);
// `pid`, its parent, the parent's parent and so on up to the first process; empty when `pid` is gone.
QList<qint64> ancestry(qint64 pid);
// The command names of the direct children of `parent`.
QStringList childNames(qint64 parent);
// True when a process of this user runs under the command name `name` (as /proc/<pid>/comm).
bool ownProcessRuns(const QString& name);
}
