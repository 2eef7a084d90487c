#include "NubrikRun.h"
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentEnv.h"
#include "diagnostics/FunnelHackTest.h"
#include "projects/FunnelScanEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QUuid>
#include <csignal>

namespace {
const QString kMarkName = QStringLiteral("NUBRIK_FUNNELHACK_MARK");

// Processes whose environment carries `mark`: everything the mode started, and their children.
QList<qint64> marked(const QString& mark)
{
    const QByteArray wanted = (kMarkName + QLatin1Char('=') + mark).toUtf8();
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == QCoreApplication::applicationPid())
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(wanted))
            found.append(pid);
    }
    return found;
}

std::optional<const char*> missingTool()
{
    if (!AgentEnv::find("node"))
        return "node fehlt";
    if (!AgentEnv::find("chromium") && !AgentEnv::find("google-chrome"))
        return "chromium fehlt";
    if (!AgentEnv::find("zip"))
        return "zip fehlt";
    if (!QFileInfo(FunnelScanEngine::dir() + "/node_modules/playwright-core").isDir())
        return "npm-Pakete des Funnel-Scans fehlen (npm ci in resources/funnel-scan)";
    return std::nullopt;
}
}

// `nubrik --funnelhack-test` with five real scans against the fixture funnel. Slow: it runs
// as a CTest entry of its own (NUBRIK_FUNNELHACK_RUN set) and is skipped without node,
// Chromium, zip and the scan's npm packages.
class FunnelHackRunTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;

private slots:
    void allNineteenChecksPassAndNothingLingers()
    {
        if (qEnvironmentVariableIsEmpty("NUBRIK_FUNNELHACK_RUN"))
            QSKIP("läuft als eigener CTest-Eintrag diagnostics-funnelhack");
        TestEnv::freshHome();
        const QString shell = TestEnv::writeScript("login-shell", "#!/bin/sh\nPATH='/usr/local/bin:/usr/bin:/bin'\n/bin/sh -c \"$2\"\n");
        qputenv("SHELL", shell.toUtf8());
        SavedShell::probeAnew();
        if (const auto missing = missingTool())
            QSKIP(*missing);

        QProcess site;
        site.start(*AgentEnv::find("node"), {TestEnv::fixture("funnel-site/serve.mjs")});
        QVERIFY(site.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(site.canReadLine(), 20000);
        const QString base = QString::fromUtf8(site.readLine()).trimmed();
        const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString work = TestEnv::home() + "/funnelhack-test";

        const NubrikRun run = NubrikRun::start({"--funnelhack-test", base, work}, {{kMarkName, mark}}, 570000);
        site.terminate();
        QVERIFY(site.waitForFinished(5000));
        // Children get a moment to go after the browser they served has closed.
        (void)QTest::qWaitFor([&mark] { return marked(mark).isEmpty(); }, 3000);
        const QList<qint64> left = marked(mark);
        for (const qint64 pid : left)
            ::kill(pid_t(pid), SIGKILL);

        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("übrig: %1 Prozesse").arg(left.size())));
        // Qt Test cuts long messages: the failed lines and the errors say enough.
        QVERIFY2(run.status == 0, qPrintable(run.lines.filter(QString(QChar(0x2717))).join('\n') + '\n' + run.errors));
        QCOMPARE(run.lines.first(), "Funnel-Hacking 2.0 (Engine: " + FunnelScanEngine::script() + ")");
        QCOMPARE(run.lines.filter(QRegularExpression("^  ✓ ")).size(), 19);
        QCOMPARE(run.lines.last(), QString("Alles grün: 19 Prüfungen."));
        QVERIFY(QFileInfo(work + "/" + FunnelHackTest::kMarker).isFile());
    }
};

NUBRIK_TEST(FunnelHackRunTests);
#include "FunnelHackRunTests.moc"
