#pragma once
#include "TestEnv.h"

#include <QFile>
#include <QStringList>

// The addresses the fake `xdg-open` was handed, one per line, in a fresh log of the test home.
namespace OpenLog {
inline QString start()
{
    TestEnv::useFakeTools();
    const QString log = TestEnv::home() + "/opened.log";
    QFile::remove(log);
    qputenv("NUBRIK_OPEN_LOG", log.toUtf8());
    return log;
}

inline QStringList opened(const QString& log)
{
    QFile file(log);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                          : QStringList();
}
}
