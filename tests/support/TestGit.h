#pragma once
#include <QString>
#include <QStringList>

// The git command line, as tests prepare and inspect repositories with it.
namespace TestGit {
// Runs git in `folder` as a test identity; the running test fails when git does.
void run(const QString& folder, const QStringList& arguments);
// What git printed on its standard output, trimmed, whatever its exit code; no identity is added.
QString output(const QString& folder, const QStringList& arguments);
// Makes `folder` a repository with one commit holding "a.txt" ("eins\n"); returns `folder`.
QString repositoryWithOneFile(const QString& folder);
}
