/*
 * Writes small shell scripts that print a folder list between `__NBPATH__` markers, and points
 * SHELL at the newest one. Each change of script is followed by a reset of what was probed before,
 * since an earlier result would otherwise still count.
 */
#include "FakeLoginShell.h"
#include "agents/AgentEnv.h"

#include <QFile>

void FakeLoginShell::usePath(const QStringList& folders)
{
    useScript("#!/bin/sh\nprintf '__NBPATH__%s__' '" + folders.join(':').toUtf8() + "'\n");
    SavedShell::probeAnew();
}

void FakeLoginShell::usePathLate(const QStringList& folders, int seconds)
{
    useScript("#!/bin/sh\nsleep " + QByteArray::number(seconds) + "\nprintf '__NBPATH__%s__' '"
              + folders.join(':').toUtf8() + "'\n");
    // Only drops the cached result; `probeAnew` would wait out the sleep.
    AgentEnv::resetCaches();
}

QString FakeLoginShell::folderWith(const QStringList& tools)
{
    // Kept in the member list so the folder outlives this call; it is deleted with this object.
    folders.push_back(std::make_unique<QTemporaryDir>());
    const QString folder = folders.back()->path();
    for (const QString& tool : tools)
        QFile::link(QStringLiteral(NUBRIK_TEST_FIXTURES "/bin/") + tool, folder + "/" + tool);
    return folder;
}

// A script of its own each time: a probe of the one before may still be reading it.
void FakeLoginShell::useScript(const QByteArray& body)
{
    const QString path = scripts.filePath(QStringLiteral("login-shell-%1").arg(++written));
    QFile script(path);
    if (script.open(QIODevice::WriteOnly))
        script.write(body);
    // Closing flushes the body, so the script is complete before SHELL names it.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("SHELL", QFile::encodeName(path));
}
