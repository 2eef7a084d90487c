#pragma once
#include "TestGit.h"
#include "core/SerialWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

// Small file and git helpers shared by the project tests.
namespace ProjectTestFiles {
inline bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Waits for saves still on their way first, as anything reading back a state file does.
inline QByteArray read(const QString& path)
{
    SerialWriter::shared().flush();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// git sees this identity and no configuration of the machine.
inline void gitIdentity(bool known)
{
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    for (const char* name : {"GIT_AUTHOR_NAME", "GIT_COMMITTER_NAME"})
        known ? qputenv(name, "Test") : qunsetenv(name);
    for (const char* name : {"GIT_AUTHOR_EMAIL", "GIT_COMMITTER_EMAIL", "EMAIL"})
        known ? qputenv(name, "test@example.org") : qunsetenv(name);
    // Without an identity git must not guess one from the machine.
    qputenv("GIT_CONFIG_COUNT", "1");
    qputenv("GIT_CONFIG_KEY_0", "user.useConfigOnly");
    qputenv("GIT_CONFIG_VALUE_0", "true");
}
}
