/*
 * Lays out the files of a version 1 home, starts the app on them and then inspects what it left in
 * its own folder and settings. Everything old must be on disk before the start, because the
 * takeover happens while the app comes up.
 */
#include "RunningApp.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppHome.h"
#include "core/Defaults.h"
#include "sessions/Migration.h"

#include <QDir>
#include <QSettings>

// The real nubrik in a home where version 1 was used: it takes the projects and the unset
// settings over at its start, and offers no setup window while it runs headless.
class FirstStartTests : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshHome(); }

    void takesVersionOneOverAtStart()
    {
        const QByteArray projects = R"({"projects":[{"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301","name":"Shop",)"
                                    R"("path":"/home/u/shop","goal":"","created":"2025-03-01T10:00:00Z"}],"tasks":[]})";
        TestEnv::writeFile(Migration::v1DataDir() + "/projects.json", projects);
        QDir().mkpath(QFileInfo(Migration::v1SettingsPath()).path());
        {
            // The inner scope matters: QSettings writes its values out at the latest when
            // destroyed, so the file is complete before the app reads it.
            QSettings old(Migration::v1SettingsPath(), QSettings::IniFormat);
            old.setValue("defaultAgent", "codex");
            old.setValue("approvalTimeout", 300);
            old.setValue("qaScript", "/alt/qa.mjs");
        }

        RunningApp app;
        QVERIFY(app.start());

        // Compared as raw bytes, so the project file must arrive unchanged, not parsed and written
        // anew.
        QCOMPARE(TestEnv::readBytes(AppHome::supportDir() + "/projects.json"), projects);
        QSettings own(Defaults::shared().filePath(), QSettings::IniFormat);
        QCOMPARE(own.value("defaultAgent").toString(), QString("codex"));
        QCOMPARE(own.value("approvalTimeout").toInt(), 300);
        QCOMPARE(own.value("uebernommenVonV1").toString(), QString("true"));
        // The old script path is the one setting here that must not be carried over.
        QVERIFY(own.value("qaScript").toString() != "/alt/qa.mjs");
        QVERIFY(!own.contains("didOfferInstall"));
    }
};

NUBRIK_TEST(FirstStartTests);
#include "FirstStartTests.moc"
