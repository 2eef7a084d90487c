#include "ProcessLiveness.h"

#include <QByteArray>
#include <QFile>
#include <QList>

std::optional<quint64> ProcessLiveness::startTicks(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name (field 2) is in parentheses and may hold blanks and ")"; the fields
    // after its last ")" start with field 3, so the start time (field 22) is the 20th of them.
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(nameEnd + 1).simplified().split(' ');
    if (fields.size() < 20)
        return std::nullopt;
    bool ok = false;
    const quint64 ticks = fields.at(19).toULongLong(&ok);
    return ok ? std::optional(ticks) : std::nullopt;
}

bool ProcessLiveness::isAlive(qint64 pid, quint64 ticks)
{
    return startTicks(pid) == ticks;
}
