#pragma once
// Memory from /proc: resident and proportional size of one process, its largest mappings, and
// the resident size of this one beside every process below it (the web engine's helpers).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

namespace ProcessMemory {
// The text of /proc/<pid>/<file>; empty when it cannot be read.
inline QByteArray procFile(const QString& pid, const char* file)
{
    QFile proc(QStringLiteral("/proc/%1/%2").arg(pid, QLatin1String(file)));
    return proc.open(QIODevice::ReadOnly) ? proc.readAll() : QByteArray();
}

// A figure in kB of /proc/<pid>/<file> ("status", "smaps_rollup"); 0 without it.
inline long fieldKb(const QString& pid, const char* file, const QByteArray& field)
{
    for (const QByteArray& line : procFile(pid, file).split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLong();
    return 0;
}

// A figure in kB of a process's status ("VmRSS:" now, "VmHWM:" at its peak); 0 without it.
inline long statusKb(const QString& pid, const QByteArray& field)
{
    return fieldKb(pid, "status", field);
}

// Its proportional size (PSS) in kB.
inline long pssKb(const QString& pid)
{
    return fieldKb(pid, "smaps_rollup", "Pss:");
}

// Prints the `count` mappings with the most proportional size, summed per file ("[heap]",
// "[anon]" too).
inline void printLargest(const QString& pid, int count)
{
    QHash<QString, double> pss;
    QString current;
    for (const QByteArray& line : procFile(pid, "smaps").split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 5 && parts[0].contains('-') && !parts[0].endsWith(':'))
            current = parts.size() > 5 ? QString::fromLocal8Bit(parts.mid(5).join(' ')) : QStringLiteral("[anon]");
        else if (line.startsWith("Pss:"))
            pss[current] += parts.value(1).toDouble();
    }
    QList<std::pair<double, QString>> sorted;
    for (auto it = pss.cbegin(); it != pss.cend(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    std::printf("largest mappings by proportional size:\n");
    for (const auto& [kb, name] : sorted.mid(0, count))
        std::printf("  %7.1f MB  %s\n", kb / 1024, qPrintable(name.startsWith('/') ? QFileInfo(name).fileName() : name));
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
