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
    return ids;
}
}

QStringList ProcessTable::childNames(qint64 parent)
{
    QStringList names;
    for (const QString& id : processIds()) {
        QFile stat(kProc + id + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "pid (comm) state ppid …": the name may hold blanks and parentheses.
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (open < 0 || close < open || rest.size() < 2 || rest.at(1).toLongLong() != parent)
            continue;
        names.append(QString::fromUtf8(line.mid(open + 1, close - open - 1)));
    }
    return names;
}

bool ProcessTable::ownProcessRuns(const QString& name)
{
    const uint me = uint(::getuid());
    const QByteArray wanted = name.toUtf8();
    for (const QString& id : processIds()) {
        if (QFileInfo(kProc + id).ownerId() != me)
            continue;
        QFile comm(kProc + id + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == wanted)
            return true;
    }
    return false;
}
