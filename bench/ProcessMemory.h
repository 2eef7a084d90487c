#pragma once
// Resident memory from /proc: of one process, and of this one beside every process below it
// (the web engine's renderers and helpers).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <utility>

namespace ProcessMemory {
// A figure in kB of a process's status ("VmRSS:" now, "VmHWM:" at its peak); 0 without it.
inline long statusKb(const QString& pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLong();
    return 0;
}

inline long residentKb(const QString& pid)
{
    return statusKb(pid, "VmRSS:");
}

// This process's resident memory in MB.
inline double residentMb()
{
    return double(residentKb(QStringLiteral("self"))) / 1024;
}

// This process's resident memory and that of every process below it (the engine's).
inline std::pair<long, long> appAndChildrenKb()
{
    const QString self = QString::number(QCoreApplication::applicationPid());
    long children = 0;
    QList<QString> parents{self};
    while (!parents.isEmpty()) {
        const QString parent = parents.takeFirst();
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!pid.front().isDigit() || !stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1] == parent.toLatin1()) {
                children += residentKb(pid);
                parents.append(pid);
            }
        }
    }
    return {residentKb(self), children};
}
}
