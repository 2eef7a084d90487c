#pragma once
#include "SavedShell.h"
#include "TestEnv.h"
#include "agents/AgentEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets the login-shell probe answer with chosen folders, so AgentEnv finds exactly the fake
// tools placed there. Restores the real shell when it goes away.
class FakeLoginShell {
public:
    void usePath(const QStringList& folders)
    {
        const QByteArray script = "#!/bin/sh\nprintf '__NBPATH__%s__' '" + folders.join(':').toUtf8() + "'\n";
        qputenv("SHELL", TestEnv::writeScript("login-shell", script).toUtf8());
        SavedShell::probeAnew();
    }

    // A new folder on the search path holding the named fakes from tests/fixtures/bin.
    QString folderWith(const QStringList& tools)
    {
        folders.push_back(std::make_unique<QTemporaryDir>());
        const QString folder = folders.back()->path();
        for (const QString& tool : tools)
            QFile::link(TestEnv::fixture("bin/" + tool), folder + "/" + tool);
        return folder;
    }

private:
    SavedShell savedShell;
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
};

// The arguments the last fake agent call recorded, after its "cwd:" line.
inline QStringList recordedArguments(const QString& file)
{
    QFile recorded(file);
    if (!recorded.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(recorded.readAll()).split('\n');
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
    return QString::fromUtf8(recorded.readLine()).trimmed().mid(4);
}
