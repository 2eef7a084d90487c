/*
 * Checks which Qt platform plugin is chosen from the environment and whether the program counts as
 * headless. Each row lists variables as NAME=value; choice() puts them into an environment of its
 * own, so the session running the tests has no influence. An empty platform in the result means
 * that nothing is imposed.
 */
#include "TestRegistry.h"
#include "platform/DisplayPlatform.h"

#include <QTest>

class DisplayPlatformTests : public QObject {
    Q_OBJECT
private slots:
    void choice_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<bool>("headless");
        QTest::newRow("no display") << QStringList{} << QByteArray("offscreen") << true;
        // A variable that is set but empty counts like an unset one.
        QTest::newRow("empty display") << QStringList{"DISPLAY="} << QByteArray("offscreen") << true;
        QTest::newRow("x11") << QStringList{"DISPLAY=:0"} << QByteArray() << false;
        QTest::newRow("wayland with xwayland")
            << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"} << QByteArray("xcb;wayland") << false;
        QTest::newRow("wayland alone") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QByteArray() << false;
        QTest::newRow("user's choice") << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:0", "WAYLAND_DISPLAY=w"}
                                       << QByteArray() << false;
        // The user's setting is left alone, so the platform stays empty, yet headless must still
        // be true.
        QTest::newRow("user's offscreen") << QStringList{"QT_QPA_PLATFORM=offscreen"} << QByteArray() << true;
    }
    void choice()
    {
        QFETCH(QStringList, variables);
        QFETCH(QByteArray, platform);
        QFETCH(bool, headless);
        QProcessEnvironment environment;
        // The value is all that follows the first "=", so "DISPLAY=" inserts the name with an
        // empty value.
        for (const QString& variable : variables)
            environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
        const auto choice = DisplayPlatform::choose(environment);
        QCOMPARE(choice.platform, platform);
        QCOMPARE(choice.headless, headless);
    }
};

NUBRIK_TEST(DisplayPlatformTests);
#include "DisplayPlatformTests.moc"
