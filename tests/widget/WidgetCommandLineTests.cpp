/*
 * Checks how the widget's arguments become a parsed command line, and how bad ones are refused.
 * Accepted rows compare the whole result with an expected one, so a field set by mistake fails as
 * well. Refused rows must throw an error that names the reason and ends with the help hint.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/NubrikError.h"
#include "widget/WidgetCommandLine.h"

#include <QTest>

// Lets Qt Test hold this type in a data column; it has to stand at global scope and before the
// first such use.
Q_DECLARE_METATYPE(WidgetCommandLine)

namespace {
// Builds an expected result; what a row leaves out means no preview and no output file.
WidgetCommandLine line(WidgetCommandLine::Mode mode, std::optional<WidgetSize> size, bool preview = false,
                       const QString& output = {})
{
    WidgetCommandLine out;
    out.mode = mode;
    out.size = size;
    out.preview = preview;
    out.output = output;
    return out;
}
}

class WidgetCommandLineTests : public QObject {
    Q_OBJECT
private slots:
    void parses_data()
    {
        using Mode = WidgetCommandLine::Mode;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<WidgetCommandLine>("expected");
        QTest::newRow("nothing") << QStringList{} << line(Mode::window, std::nullopt);
        QTest::newRow("size") << QStringList{"--size", "small"} << line(Mode::window, WidgetSize::small);
        QTest::newRow("preview") << QStringList{"--preview", "--size", "large"}
                                 << line(Mode::window, WidgetSize::large, true);
        QTest::newRow("render") << QStringList{"--render", "large", "out.png"}
                                << line(Mode::render, WidgetSize::large, false, "out.png");
        // The preview flag may also follow the render arguments, and "-" is taken over as the
        // output just as written.
        QTest::newRow("render the example") << QStringList{"--render", "medium", "-", "--preview"}
                                            << line(Mode::render, WidgetSize::medium, true, "-");
        // "huge" alone would be refused, but a later --help wins over the bad size, and no size is
        // kept.
        QTest::newRow("help wins") << QStringList{"--size", "huge", "--help"} << line(Mode::help, std::nullopt);
    }
    void parses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(WidgetCommandLine, expected);
        QCOMPARE(WidgetCommandLine::parse(arguments), expected);
    }

    void refuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown size") << QStringList{"--size", "huge"} << "Unbekannte Größe „huge“";
        QTest::newRow("size missing") << QStringList{"--size"} << "Nach --size fehlt die Größe";
        QTest::newRow("file missing") << QStringList{"--render", "small"} << "Nach --render fehlt die Bilddatei";
        // Each option is valid by itself; only the combination is refused.
        QTest::newRow("both sizes") << QStringList{"--render", "small", "a.png", "--size", "large"}
                                    << "--size und --render gehen nicht zusammen";
        QTest::newRow("unknown option") << QStringList{"--groß"} << "Unbekannte Angabe „--groß“";
    }
    void refuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        try {
            WidgetCommandLine::parse(arguments);
            // Reached only when parse throws nothing, so an accepted bad input fails the test.
            QFAIL("accepted");
        } catch (const NubrikError& error) {
            // Looks for the reason anywhere in the message, since the help hint checked next
            // follows it. On failure the full message is printed.
            QVERIFY2(error.message.contains(message), qPrintable(error.message));
            QVERIFY(error.message.endsWith("Hilfe: nubrik-widget --help"));
        }
    }
};

NUBRIK_TEST(WidgetCommandLineTests);
#include "WidgetCommandLineTests.moc"
