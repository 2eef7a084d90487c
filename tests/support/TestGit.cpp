/*
 * Runs the git command line synchronously for tests, either checking its success or returning its
 * output, and builds a small repository from those checked runs.
 */
#include "TestGit.h"
#include "TestEnv.h"

#include <QProcess>
#include <QTest>

namespace {
constexpr int kWaitMs = 30000;
}

void TestGit::run(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"),
                  QStringList{"-c", "user.name=Test", "-c", "user.email=test@example.org"} + arguments);
    // False after 30 seconds or when git could not start. A failed check returns from this
    // function only; the caller carries on.
    QVERIFY(process.waitForFinished(kWaitMs));
    QCOMPARE(process.exitCode(), 0);
}

QString TestGit::output(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"), arguments);
    process.waitForFinished(kWaitMs);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString TestGit::repositoryWithOneFile(const QString& folder)
{
    TestEnv::writeFile(folder + "/a.txt", "eins\n");
    run(folder, {"init", "-q"});
    run(folder, {"add", "a.txt"});
    run(folder, {"commit", "-q", "-m", "start"});
    return folder;
}
