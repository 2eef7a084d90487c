#pragma once
#include "SavedShell.h"
#include "TestEnv.h"
#include "agents/AgentEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Helpers shared by the Codex tests.
namespace CodexTestTools {
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QJsonObject readObject(const QString& path)
{
    return QJsonDocument::fromJson(readFile(path)).object();
}

// The login shell's search path becomes `folder` (plus the usual tool folders), so no real
// `codex` answers; forgets earlier lookups.
inline void useLoginPath(const QString& folder)
{
    const QString shell = TestEnv::writeScript("login-shell", "#!/bin/sh\nPATH='" + folder.toUtf8() + "'\n/bin/sh -c \"$2\"\n");
    qputenv("SHELL", shell.toUtf8());
    SavedShell::probeAnew();
}

// A folder whose only tool is a `codex` that runs the fake app server.
inline QString folderWithFakeCodex()
{
    const QString script = TestEnv::writeScript(
        "codex", "#!/bin/sh\nexec '" + TestEnv::fixture("bin/codex-appserver").toUtf8() + "' \"$@\"\n");
    return QFileInfo(script).path();
}

inline QString missingFolder()
{
    return TestEnv::home() + "/no-tools-here";
}
}
