/*
 * Checks that a widget link is passed to the nubrik program found through PATH, and that opening
 * fails when none is found. A fake script records its arguments in the test's home.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "widget/WidgetOpener.h"

#include <QFileInfo>
#include <QTest>

// Links reach Nubrik as the only argument of `nubrik`, here a fake one on the search path.
class WidgetOpenerTests : public QObject {
    Q_OBJECT

    QByteArray savedPath;

private slots:
    void init()
    {
        TestEnv::freshHome();
        // PATH belongs to the whole process, so cleanup puts it back.
        savedPath = qgetenv("PATH");
    }
    void cleanup() { qputenv("PATH", savedPath); }

    void startsNubrikWithTheLink()
    {
        // Logs the argument count and the first argument, so "1|" proves the link arrived whole.
        const QString fake = TestEnv::writeScript(
            "nubrik", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> \"$HOME/nubrik-args.log\"\n");
        qputenv("PATH", QFileInfo(fake).path().toUtf8() + ":" + savedPath);
        QCOMPARE(WidgetOpener::program(), fake);
        QVERIFY(WidgetOpener::open(QUrl("nubrik2://project/0A1B2C3D-0000-4000-8000-00000000ABCD")));
        // The script runs on its own, so its log is polled.
        QTRY_COMPARE_WITH_TIMEOUT(TestEnv::readText(TestEnv::home() + "/nubrik-args.log"),
                                  QStringLiteral("1|nubrik2://project/0A1B2C3D-0000-4000-8000-00000000ABCD\n"), 10000);
    }

    void withoutNubrikNothingStarts()
    {
        qputenv("PATH", TestEnv::home().toUtf8());
        QCOMPARE(WidgetOpener::program(), QString());
        QVERIFY(!WidgetOpener::open(QUrl("nubrik2://inbox")));
    }
};

NUBRIK_TEST(WidgetOpenerTests);
#include "WidgetOpenerTests.moc"
