#pragma once
#include "SavedShell.h"
#include "TestEnv.h"
#include "agents/AgentEnv.h"
#include "records/Project.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

// A project whose site is the project folder itself, with the working files that must stay home.
inline Project siteProject(const QString& folder, const QString& name = QStringLiteral("Bäckerei Sommer"))
{
    for (const char* file : {"index.html", "about.html", "node_modules/x.js", "stil/a.css", ".git/HEAD", "CLAUDE.md",
                             "BRIEFING-INTERVIEW.md", "ADAPTION.md", "docs/LEAD-QUELLEN.md", "docs/info.html",
                             "sub/stil/b.css"})
        TestEnv::writeFile(folder + "/" + file, QByteArray("inhalt von ") + file);
    Project project;
    project.name = name;
    project.path = folder;
    return project;
}

// Makes `site` (relative to the project, "" for the project itself) the project's site folder
// and gives its path.
inline QString siteFolderOf(const Project& project, const QString& site)
{
    if (site.isEmpty())
        return project.path;
    QFile::remove(project.path + "/index.html");
    TestEnv::writeFile(project.path + "/" + site + "/index.html", "<h1>Seite</h1>");
    return project.path + "/" + site;
}

// The login shell answers the search-path probe with `folders` before the system's.
inline void useLoginPath(const QStringList& folders)
{
    const QByteArray path = (folders + QStringList{"/usr/bin", "/bin"}).join(':').toUtf8();
    qputenv("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\nPATH='" + path + "'\n/bin/sh -c \"$2\"\n").toUtf8());
    SavedShell::probeAnew();
}

// The folder of a new stand-in tool `name` running `body`.
inline QString standIn(const QString& name, const QByteArray& body)
{
    return QFileInfo(TestEnv::writeScript(name, "#!/bin/sh\n" + body + "\n")).path();
}

// Staging folders left in the temporary folder.
inline QStringList stagingLeft()
{
    return QDir(QDir::tempPath()).entryList({"nb-publish-*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// The files (no folders) of a ZIP archive, sorted.
inline QStringList archiveFiles(const QString& archive)
{
    QProcess unzip;
    unzip.start("unzip", {"-Z1", archive});
    unzip.waitForFinished(30000);
    QStringList files;
    for (const QString& entry : QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        if (!entry.endsWith('/'))
            files.append(entry);
    files.sort();
    return files;
}

// A temporary folder of its own for the test, so leftovers there are this test's.
class OwnTempFolder {
public:
    OwnTempFolder() : saved(qgetenv("TMPDIR")) { qputenv("TMPDIR", folder.path().toUtf8()); }
    ~OwnTempFolder() { qputenv("TMPDIR", saved); }
    OwnTempFolder(const OwnTempFolder&) = delete;
    OwnTempFolder& operator=(const OwnTempFolder&) = delete;

private:
    QTemporaryDir folder;
    QByteArray saved;
};
