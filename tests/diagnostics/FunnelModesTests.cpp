/*
 * Covers the funnel builder's diagnostic modes from two sides. The sample configurations, argument
 * parsing and list format are called directly, while the modes themselves run as separate nubrik
 * processes whose exit status and output lines are compared. init() prepares a fresh home and fake
 * tools first, because nubrik() hands the current environment on to the process it starts. Tests
 * that index into the output compare status or line count beforehand where a short output is
 * possible, so a failed run is reported instead of read out of range.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/RawValue.h"
#include "diagnostics/BenchOutput.h"
#include "diagnostics/BenchSamples.h"
#include "diagnostics/FunnelBenchmarks.h"
#include "projects/DesignBase.h"
#include "projects/FunnelType.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kExecutable = QStringLiteral(NUBRIK_BINARY_DIR "/bin/nubrik");

// The defaults describe a run that did not finish: status -1 and no lines.
struct Run {
    int status = -1;
    QStringList lines;
};

// Runs the built executable to its end and splits its standard output into non-empty lines; blank
// lines therefore never count in the tests, and error output is not kept. After 120 s it gives up
// and returns the default Run.
Run nubrik(const QStringList& arguments)
{
    QProcess process;
    // Read anew for each call, so variables set earlier in the test process are passed on.
    // Offscreen lets the program start without a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("NUBRIK_FAKE_REPLY"), QStringLiteral("{\"offer\":\"Räder\"}"));
    process.setProcessEnvironment(environment);
    process.start(kExecutable, arguments);
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)};
}
}

// The funnel builder's diagnostic modes: the check run, the export's place in the dispatch
// and the benchmarks' fixed briefs and output.
class FunnelModesTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        TestEnv::useFakeTools();
    }

    void sparseSampleDependsOnTheDesignBase()
    {
        // Without a base the depth holds a single entry and just the first two of the six pages
        // are enabled.
        const FunnelConfig plain = BenchSamples::sparseSample(QStringLiteral("/tmp/m"), std::nullopt);
        QCOMPARE(plain.project.name, QStringLiteral("Messlatte Autopilot"));
        QCOMPARE(plain.depth, (QMap<QString, QString>{{QStringLiteral("autopilot"), QStringLiteral("1")}}));
        QList<bool> enabled;
        for (const FunnelConfig::Page& page : plain.funnel.pages)
            enabled.append(page.enabled);
        QCOMPARE(enabled, (QList<bool>{true, true, false, false, false, false}));

        const FunnelConfig based = BenchSamples::sparseSample(QStringLiteral("/tmp/m"), QStringLiteral("demo1"));
        QCOMPARE(based.project.slug, QStringLiteral("messlatte-grundlage"));
        // keys() of a QMap is sorted, so this order is alphabetical and says nothing about the
        // order of insertion.
        QCOMPARE(based.depth->keys(), (QStringList{"autopilot", "basis", "modus", "stilart"}));
        QCOMPARE(based.depth->value(QStringLiteral("basis")), QStringLiteral("demo1"));
    }

    void baseCasesRunTheKitFirstThenBothDemos()
    {
        // Each case is flattened to base-type-tone, so one comparison covers content and order:
        // seven types on the kit, then one case for each demo.
        QStringList cases;
        for (const BenchSamples::BaseCase& sample : BenchSamples::baseCases())
            cases.append(rawValue(sample.base) + QLatin1Char('-') + rawValue(sample.type) + QLatin1Char('-') + sample.tone);
        QCOMPARE(cases, (QStringList{"bausteine-freebie-hell", "bausteine-webinar-hell", "bausteine-sales-hell",
                                     "bausteine-application-hell", "bausteine-quiz-hell", "bausteine-website-hell",
                                     "bausteine-biolink-hell", "demo1-website-hell", "demo2-freebie-dunkel"}));
        // The folder name is made of base and type without the tone: the last case,
        // demo2-freebie-dunkel, goes to r/demo2-freebie. Two cases differing in tone alone would
        // share a folder.
        QCOMPARE(BenchSamples::baseSample(QStringLiteral("r"), BenchSamples::baseCases().last()).project.folder,
                 QStringLiteral("r/demo2-freebie"));
    }

    void argumentGaps_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("critique");
        // The optional argument is the one right behind the folder, and a word that starts with
        // two dashes does not count as one.
        QTest::newRow("sparse base") << QStringList{"--funnel-sparse", "f", "demo2"} << "demo2" << "";
        QTest::newRow("sparse option") << QStringList{"--funnel-sparse", "f", "--fit"} << "" << "";
        QTest::newRow("live critique") << QStringList{"--funnel-live", "f", "k"} << "" << "k";
        // "k" follows an option here, not the folder, so it is no critique folder.
        QTest::newRow("live modifier") << QStringList{"--funnel-live", "f", "--only-prefill", "k"} << "" << "";
        QTest::newRow("live boost") << QStringList{"--funnel-live", "f", "--boost", "p"} << "" << "";
        // Even where --boost stands in the folder's place, the "p" behind it is not taken for a
        // critique folder.
        QTest::newRow("folder named --boost") << QStringList{"--funnel-live", "--boost", "p"} << "" << "";
    }

    void argumentGaps()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, base);
        QFETCH(QString, critique);
        // Both functions see each row, so a sparse command line must yield no critique folder and
        // a live one no base. value_or() makes an absent result equal to the empty cell.
        QCOMPARE(FunnelBenchmarks::sparseBase(arguments).value_or(QString()), base);
        QCOMPARE(FunnelBenchmarks::critiqueFolder(arguments).value_or(QString()), critique);
    }

    void listsPrintInBracketForm()
    {
        QCOMPARE(BenchOutput::list({}), QStringLiteral("[]"));
        QCOMPARE(BenchOutput::list({"a", "b c"}), QStringLiteral("[\"a\", \"b c\"]"));
    }

    void checkRunPassesTwiceOnItsRoot()
    {
        const QString root = TestEnv::home() + QStringLiteral("/tests/funnel");
        // The second round finds the folder already filled by the first and has to accept it as
        // its own, then pass the same 91 checks.
        for (int round = 0; round < 2; ++round) {
            const Run run = nubrik({QStringLiteral("--funnel-test"), root});
            QCOMPARE(run.status, 0);
            QCOMPARE(run.lines.first(), QStringLiteral("Funnel-Builder-Test"));
            QCOMPARE(run.lines.last(), QStringLiteral("Alles grün: 91 Prüfungen."));
        }
        QVERIFY(QFile::exists(root + QStringLiteral("/.nubrik-funnel-test")));
    }

    void foreignFoldersAreRefused_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::newRow("check run") << QStringLiteral("--funnel-test");
        QTest::newRow("live benchmark") << QStringLiteral("--funnel-live");
    }

    void foreignFoldersAreRefused()
    {
        QFETCH(QString, flag);
        const QString folder = TestEnv::home() + QStringLiteral("/eigenes");
        TestEnv::writeFile(folder + QStringLiteral("/notiz.txt"), "meins");
        // The check run gets --only-prefill too, though it matters to the live benchmark only; one
        // call serves both rows.
        const Run run = nubrik({flag, folder, QStringLiteral("--only-prefill")});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.lines, QStringList{QStringLiteral("Fehler: %1 ist nicht leer und kein Testordner – nichts gelöscht.").arg(folder)});
        // Hidden entries are listed as well, so a refused folder must not even have gained a
        // marker file.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"notiz.txt"});
        // Home is refused also when named directly as the work folder.
        QCOMPARE(nubrik({flag, TestEnv::home(), QStringLiteral("--only-prefill")}).status, 1);
    }

    void firstFlagWithAValueWins()
    {
        const QString exported = TestEnv::home() + QStringLiteral("/export");
        const QString root = TestEnv::home() + QStringLiteral("/root");
        // Both flags have their value, so the export wins and the check run never starts: its root
        // must not exist afterwards.
        const Run both = nubrik({QStringLiteral("--funnel-export"), exported, QStringLiteral("--funnel-test"), root});
        QCOMPARE(both.lines, QStringList{QStringLiteral("geschrieben: ") + exported});
        QVERIFY(QFile::exists(exported + QStringLiteral("/funnel-builder.schema.json")));
        QVERIFY(!QFile::exists(root));

        // Here --funnel-export stands last without a value and is passed over, which lets the
        // check run have its turn.
        const Run last = nubrik({QStringLiteral("--funnel-test"), root, QStringLiteral("--funnel-export")});
        QCOMPARE(last.lines.first(), QStringLiteral("Funnel-Builder-Test"));
    }

    void benchmarksPrintTheirLines()
    {
        const QString sparse = TestEnv::home() + QStringLiteral("/sparse");
        const Run run = nubrik({QStringLiteral("--funnel-sparse"), sparse});
        QCOMPARE(run.status, 0);
        // A failed comparison leaves the test function, so the count guards the indexed lines
        // below.
        QCOMPARE(run.lines.size(), 2);
        QVERIFY2(run.lines[0].startsWith(QStringLiteral("Pflicht offen: [] Stärke: ")), qPrintable(run.lines[0]));
        QVERIFY(run.lines[1].startsWith(QStringLiteral("Dateien: [\"")));
        QVERIFY(run.lines[1].endsWith(QStringLiteral("Grundlage ok")));

        const Run live = nubrik({QStringLiteral("--funnel-live"), TestEnv::home() + QStringLiteral("/live"), QStringLiteral("--only-prefill")});
        QCOMPARE(live.status, 0);
        QCOMPARE(live.lines.size(), 3);
        // Either outcome of the prefill is accepted; what is pinned is that the mode reports one
        // of them as its third and last line.
        QVERIFY(live.lines[2] == QStringLiteral("Vorausfüllen: keine Antwort") || live.lines[2].startsWith(QStringLiteral("Vorausgefüllt: [")));

        const Run base = nubrik({QStringLiteral("--base-test"), TestEnv::home() + QStringLiteral("/base")});
        // One line for each entry of baseCases(), seven for the kit and two for the demos, in the
        // same order.
        QCOMPARE(base.lines.size(), 9);
        QVERIFY(base.lines.first().startsWith(QStringLiteral("bausteine freebie ")));
        QVERIFY(base.lines.last().startsWith(QStringLiteral("demo2 freebie ")));
    }
};

NUBRIK_TEST(FunnelModesTests);
#include "FunnelModesTests.moc"
