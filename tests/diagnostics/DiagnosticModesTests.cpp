/*
 * Checks how a command line is turned into at most one diagnostic mode and the values that belong
 * to it. select() gets the arguments and the set of modes it may return; the table-driven test
 * passes the full set from everyMode(), so its rows do not depend on what this build contains,
 * while the test after it varies the set. The rows pin two rules: modes are tried in one fixed
 * order, whatever the order of the arguments, and a flag that takes values counts only with enough
 * of them behind it.
 */
#include "TestRegistry.h"
#include "diagnostics/DiagnosticModes.h"

#include <QTest>

using DiagnosticModes::Mode;
// QTest keeps the cells of a data table by meta type, so the optional is declared for addColumn()
// and QFETCH.
Q_DECLARE_METATYPE(std::optional<Mode>)

// Which mode a command line selects, in the fixed order of the flags.
class DiagnosticModesTests : public QObject {
    Q_OBJECT

    static QSet<Mode> everyMode()
    {
        QSet<Mode> all;
        for (const DiagnosticModes::Flag& flag : DiagnosticModes::flags())
            all.insert(flag.mode);
        return all;
    }

private slots:
    void selectsTheEarliestModeWithItsValues_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<std::optional<Mode>>("mode");
        // A bare std::nullopt would be streamed as its own type and not match the column's, hence
        // a typed empty value.
        const std::optional<Mode> none;
        QTest::newRow("no arguments") << QStringList{} << none;
        QTest::newRow("unknown argument") << QStringList{"--selbsttest"} << none;
        QTest::newRow("self test anywhere") << QStringList{"nubrik2://x", "--selftest"} << std::optional(Mode::selfTest);
        QTest::newRow("notch test before self test") << QStringList{"--notchtest", "--selftest"} << std::optional(Mode::notchTest);
        QTest::newRow("self test before snapshot") << QStringList{"--selftest", "--snapshot", "/tmp/x"} << std::optional(Mode::selfTest);
        QTest::newRow("codex hooks test last") << QStringList{"--codex-hooks-test"} << none;
        // The word behind the flag is its value even if it looks like a flag. This mode also comes
        // before the self test, which the same arguments would select otherwise.
        QTest::newRow("codex hooks test takes any value") << QStringList{"--codex-hooks-test", "--selftest"}
                                                          << std::optional(Mode::codexHooksTest);
        QTest::newRow("snapshot last") << QStringList{"--snapshot"} << none;
        QTest::newRow("self test before click test") << QStringList{"--clicktest", "/tmp/k", "--selftest"}
                                                     << std::optional(Mode::selfTest);
        QTest::newRow("click test takes a flag as its folder") << QStringList{"--clicktest", "--side"}
                                                               << std::optional(Mode::clickTest);
        QTest::newRow("click test last") << QStringList{"--side", "--clicktest"} << none;
        QTest::newRow("snapshot last after click test") << QStringList{"--clicktest", "/tmp/k", "--snapshot"}
                                                        << std::optional(Mode::clickTest);
        QTest::newRow("funnel hack test short of a value") << QStringList{"--funnelhack-test", "http://127.0.0.1:1"} << none;
        // The first --snapshot has the value "a", the last one has none: searching from the end
        // would select nothing.
        QTest::newRow("only the first occurrence counts") << QStringList{"--snapshot", "a", "--snapshot"}
                                                          << std::optional(Mode::snapshot);
        QTest::newRow("export before self test") << QStringList{"--selftest", "--funnel-export", "/tmp/f"}
                                                 << std::optional(Mode::funnelExport);
        QTest::newRow("flags are case-sensitive") << QStringList{"--SelfTest"} << none;
    }

    void selectsTheEarliestModeWithItsValues()
    {
        QFETCH(QStringList, arguments);
        QFETCH(std::optional<Mode>, mode);
        QCOMPARE(DiagnosticModes::select(arguments, everyMode()), mode);
    }

    // A mode this build lacks is passed over, so its flag does not keep a later one from running.
    void modesNotBuiltArePassedOver()
    {
        const QSet<Mode> withoutNotch{Mode::selfTest};
        QCOMPARE(DiagnosticModes::select({"--notchtest", "--selftest"}, withoutNotch), std::optional(Mode::selfTest));
        QCOMPARE(DiagnosticModes::select({"--notchtest"}, withoutNotch), std::nullopt);
        // Both calls rely on built() containing the notch and the click test; a build that leaves
        // one out fails here.
        QCOMPARE(DiagnosticModes::select({"--notchtest", "--selftest"}, DiagnosticModes::built()), std::optional(Mode::notchTest));
        QCOMPARE(DiagnosticModes::select({"--clicktest", "/tmp/k"}, DiagnosticModes::built()), std::optional(Mode::clickTest));
    }

    void valuesOfAModeAreThoseBehindItsFlag()
    {
        // Two values belong to --funnelhack-test, so the trailing "x" is left out. A flag without
        // values gives an empty list, an absent flag gives nullopt, and callers can tell the two
        // apart.
        const QStringList arguments{"--selftest", "--funnelhack-test", "http://127.0.0.1:1/", "/tmp/w", "x"};
        QCOMPARE(DiagnosticModes::values(arguments, Mode::funnelHackTest), (QStringList{"http://127.0.0.1:1/", "/tmp/w"}));
        QCOMPARE(DiagnosticModes::values(arguments, Mode::selfTest), QStringList{});
        QCOMPARE(DiagnosticModes::values(arguments, Mode::notchTest), std::nullopt);
    }
};

NUBRIK_TEST(DiagnosticModesTests);
#include "DiagnosticModesTests.moc"
