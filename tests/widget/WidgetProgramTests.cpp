/*
 * Runs the built nubrik-widget as a separate process and judges it from outside, by exit code,
 * output and the picture it writes. runWidget prepares the environment and gathers the outcome;
 * one pair of tests covers rendering, the other help and errors.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "widget/WidgetFeed.h"

#include <QImage>
#include <QProcess>
#include <QTest>

namespace {
struct Outcome {
    // Stays -1 when the program does not start, crashes or runs too long, so such a run cannot
    // pass for an expected code.
    int exitCode = -1;
    QString output; // standard output and error
};

// Runs nubrik-widget in the test's home, without a display unless the arguments render.
Outcome runWidget(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed so that the tests behave the same on a desktop and on a machine without one; the "no
    // display" row depends on it.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(NUBRIK_BINARY_DIR "/bin/nubrik-widget"), arguments);
    // Also false when the program could not be started.
    if (!process.waitForFinished(60000)) {
        process.kill();
        return {};
    }
    // After a crash exitCode() has no meaning, hence the check of the exit status.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}
}

// The program itself: its pictures, its help and its refusals.
class WidgetProgramTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    void renders_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no snapshot file
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QSize>("pixels");
        const QByteArray full = R"({"waiting":3,"running":2,"rows":[{"title":"Logo","project":"Shop","link":"x"}],)"
                                R"("runs":[{"title":"Lauf","project":"shop","link":"nubrik2://runs"}],"voice":"an",)"
                                R"("claude":42,"codex":91})";
        // Without a snapshot file the picture must still come out in full size.
        QTest::newRow("large in a fresh home") << QByteArray() << QStringList{"--render", "large"} << QSize(728, 764);
        QTest::newRow("medium") << full << QStringList{"--render", "medium"} << QSize(728, 340);
        QTest::newRow("small example") << QByteArray() << QStringList{"--render", "small", "--preview"} << QSize(340, 340);
        // Values far outside any integer range must not stop the rendering.
        QTest::newRow("a huge percentage")
            << QByteArray(R"({"waiting":1,"running":0,"rows":[],"runs":[],"voice":"","claude":1e300,"codex":-1e300})")
            << QStringList{"--render", "large"} << QSize(728, 764);
    }
    void renders()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, arguments);
        QFETCH(QSize, pixels);
        if (!file.isEmpty())
            TestEnv::writeFile(WidgetFeed::file(), file);
        const QString picture = TestEnv::home() + "/bild.png";
        // The picture's path belongs directly after the size, before further options: --render
        // small <path> --preview.
        arguments.insert(2, picture);
        const Outcome outcome = runWidget(arguments);
        QCOMPARE(outcome.exitCode, 0);
        const QImage image(picture, "PNG");
        QCOMPARE(image.size(), pixels);
        // The corners stay clear of the rounded card; its middle is drawn.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        // Four pixels above the bottom edge, in the middle, the card must be fully opaque.
        QCOMPARE(qAlpha(image.pixel(pixels.width() / 2, pixels.height() - 4)), 255);
    }

    void answers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        // Code 0 stands for success, 1 for a failure of the surroundings such as a missing display
        // or folder, and 2 for a wrong argument.
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Aufruf: nubrik-widget";
        QTest::newRow("no display") << QStringList{} << 1 << "Keine Anzeige gefunden";
        QTest::newRow("bad size") << QStringList{"--size", "xl"} << 2 << "Unbekannte Größe „xl“";
        QTest::newRow("folder missing")
            << QStringList{"--render", "small", "/nonexistent/bild.png"} << 1 << "ließ sich nicht schreiben";
    }
    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        const Outcome outcome = runWidget(arguments);
        QCOMPARE(outcome.exitCode, exitCode);
        QVERIFY2(outcome.output.contains(says), qPrintable(outcome.output));
    }
};

NUBRIK_TEST(WidgetProgramTests);
#include "WidgetProgramTests.moc"
