/*
 * Sends a link through the opener commands of the desktop and checks which arguments arrive in
 * this process. The test first takes the primary role and registers the built program for the link
 * scheme, then runs the opener as a child with a prepared environment. Both steps must be complete
 * before the opener starts, since it needs a registered entry and the started program needs a
 * primary to talk to.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "app/DesktopEntry.h"
#include "platform/SingleInstance.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

Q_DECLARE_METATYPE(SchemeHandler::Result)

namespace {
constexpr int kWaitMs = 20000;

// The search path without the fake tools: here the desktop's real openers must answer.
QString realPath()
{
    // Works on a copy, so the PATH of this process stays as it is. Only entries spelled exactly
    // like the fixture folder are dropped.
    QStringList folders = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders.removeAll(TestEnv::fixture("bin"));
    return folders.join(QLatin1Char(':'));
}
}

// A "nubrik2" link opened with the desktop's own tools (GLib's `gio open`, xdg-utils'
// `xdg-open` in its desktop modes) reaches the running app: the registered entry starts the
// real `nubrik`, which hands the link over the single-instance channel to this test process.
class SystemOpenerTests : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshHome(); }

    void linksReachTheRunningApp_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("desktop");
        // An empty desktop leaves XDG_CURRENT_DESKTOP unset for the child.
        QTest::newRow("gio open") << QStringList{"gio", "open"} << QString();
        QTest::newRow("xdg-open under GNOME") << QStringList{"xdg-open"} << "GNOME";
        QTest::newRow("xdg-open under Xfce") << QStringList{"xdg-open"} << "XFCE";
    }

    void linksReachTheRunningApp()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, desktop);
        const QString path = realPath();
        // Both tools are required for every row, so a missing xdg-open skips the gio row too.
        for (const char* tool : {"gio", "xdg-open"})
            if (QStandardPaths::findExecutable(tool, path.split(QLatin1Char(':'))).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 fehlt (Pakete libglib2.0-bin und xdg-utils)").arg(tool)));

        SingleInstance app;
        QStringList heard;
        // Set before claim(), so a handler is in place as soon as another process can reach this
        // one.
        app.setHandler([&heard](const QStringList& arguments) {
            heard = arguments;
            return QByteArray();
        });
        QCOMPARE(app.claim({}), SingleInstance::Role::primary);
        // Stays empty until the callback has run, which tells an answer still to come from a
        // refusal.
        std::optional<SchemeHandler::Result> claimed;
        DesktopEntry::install(QStringLiteral(NUBRIK_BINARY_DIR "/bin/nubrik"),
                              [&claimed](SchemeHandler::Result result) { claimed = result; });
        QTRY_VERIFY_WITH_TIMEOUT(claimed.has_value(), kWaitMs);
        QCOMPARE(*claimed, SchemeHandler::Result::claimed);

        QProcess opener;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), path);
        // xdg-open also reads these variables to detect the desktop. Values from the session that
        // runs the tests would override the row.
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        environment.remove(QStringLiteral("KDE_FULL_SESSION"));
        environment.remove(QStringLiteral("DESKTOP_SESSION"));
        if (!desktop.isEmpty())
            environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
        opener.setProcessEnvironment(environment);
        opener.start(command.first(), command.mid(1) << QStringLiteral("nubrik2://inbox"));
        QVERIFY(opener.waitForFinished(kWaitMs));
        QVERIFY2(opener.exitCode() == 0, opener.readAllStandardError().constData());
        // The opener may end before the link arrives here, so its exit code alone proves nothing
        // about delivery.
        QTRY_COMPARE_WITH_TIMEOUT(heard, QStringList{"nubrik2://inbox"}, kWaitMs);
    }
};

NUBRIK_TEST(SystemOpenerTests);
#include "SystemOpenerTests.moc"
