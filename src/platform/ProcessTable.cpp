/*
 * Lists the numeric folders of /proc and reads each process's files afresh, with no state kept
 * between calls. stat() does the parsing that ancestry() and childNames() build on;
 * ownProcessRuns() compares the command name and owner directly.
 */
#include "ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {
const QString kProc = QStringLiteral("/proc/");

QStringList processIds()
{
    QStringList ids = QDir(kProc).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ids.removeIf([](const QString& entry) {
        bool number = false;
        entry.toLongLong(&number);
        return !number;
    });
    // Only a snapshot: a process may end before its files are read, so callers treat a failed read
    // as a process to skip.
    return ids;
}
}

std::optional<ProcessTable::Stat> ProcessTable::stat(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    QFile file(kProc + QString::number(pid) + QStringLiteral("/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readAll();
    // "pid (comm) state ppid …": the name may hold blanks and parentheses, so it ends at the last ")".
    const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    // For "42 (a) b) S 1 …" the name is "a) b" and the fields start with "S", "1"; index 0 is
    // therefore field 3 and the parent's id is at index 1.
    return Stat{QString::fromUtf8(line.mid(open + 1, close - open - 1)), line.mid(close + 1).simplified().split(' ')};
}

QList<qint64> ProcessTable::ancestry(qint64 pid)
{
    QList<qint64> line;
    // Field 4 is the parent's id; the first process has parent 0. The bound guards against a loop.
    for (auto process = stat(pid); process && process->fields.size() >= 2 && line.size() < 256; process = stat(pid)) {
        line.append(pid);
        // A parent of 0 makes the next stat() return nothing, which ends the walk.
        pid = process->fields.at(1).toLongLong();
    }
    return line;
}

QStringList ProcessTable::childNames(qint64 parent)
{
    QStringList names;
    for (const QString& id : processIds()) {
        const auto process = stat(id.toLongLong());
        // Field 4 is the parent's id.
        if (process && process->fields.size() >= 2 && process->fields.at(1).toLongLong() == parent)
            names.append(process->name);
    }
    return names;
}

// The kernel cuts a command name to 15 bytes, so a longer `name` finds no ordinary program.
bool ProcessTable::ownProcessRuns(const QString& name)
{
    const uint me = uint(::getuid());
    const QByteArray wanted = name.toUtf8();
    for (const QString& id : processIds()) {
        if (QFileInfo(kProc + id).ownerId() != me)
            continue;
        QFile comm(kProc + id + QStringLiteral("/comm"));
        // The file ends with a newline, which would spoil the comparison untrimmed.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == wanted)
            return true;
    }
    return false;
}
