/*
 * Reads back the record a fake agent leaves of its last call, a "cwd:" line followed by one
 * argument per line; both readers give an empty result when the file cannot be opened.
 */
#pragma once
#include "FakeLoginShell.h"
#include "TestEnv.h"
#include "agents/AgentEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The arguments the last fake agent call recorded, after its "cwd:" line.
inline QStringList recordedArguments(const QString& file)
{
    QFile recorded(file);
    if (!recorded.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(recorded.readAll()).split('\n');
    // The closing newline leaves one empty entry: "cwd:/a\n-p\n" splits into three and yields just
    // "-p".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (!lines.isEmpty() && lines.first().startsWith("cwd:"))
        lines.removeFirst();
    return lines;
}

inline QString recordedFolder(const QString& file)
{
    QFile recorded(file);
    if (!recorded.open(QIODevice::ReadOnly))
        return {};
    // Drops the four characters of "cwd:".
    return QString::fromUtf8(recorded.readLine()).trimmed().mid(4);
}
