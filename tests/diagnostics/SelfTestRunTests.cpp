/*
 * Starts the built program as a child process with --selftest and compares its exit status, its
 * report and the files around it with what is expected. The home is first filled with projects, a
 * draft, a profile and version 1's data, and the byte arrays that seed those files are compared
 * again after the run. The report is cut into sections with check counts, so a check that silently
 * disappears fails here even when the run itself ends green.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppHome.h"
#include "funnel/model/BusinessProfile.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/ProjectStore.h"
#include "sessions/Migration.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kExecutable = QStringLiteral(NUBRIK_BINARY_DIR "/bin/nubrik");
// Compared as a whole line, leading spaces and dash included, so it has to match the program's
// output exactly.
const QString kBrowserSkipped = QStringLiteral("  – Chrome-Prüfung übersprungen (Node oder Chrome fehlt)");

// The titles of the output's sections with the number of check lines under each.
QList<std::pair<QString, int>> sections(const QStringList& lines)
{
    QList<std::pair<QString, int>> found;
    for (const QString& line : lines) {
        // Passed and failed checks both count, so the numbers don't depend on the results: "A", "
        // ✓ x", "  – y", "  ✗ z" gives {A, 2}. The dash line is indented and so is no title
        // either.
        if (line.startsWith(QStringLiteral("  \u2713")) || line.startsWith(QStringLiteral("  \u2717"))) {
            if (!found.isEmpty())
                ++found.last().second;
        } else if (!line.startsWith(QLatin1String("  "))) {
            // Every unindented line opens a section, even the closing one, which is why the caller
            // cuts that off first.
            found.append({line, 0});
        }
    }
    return found;
}

QString failedLines(const QStringList& lines)
{
    // Empty when no check failed; the message below then shows just the error output, as after a
    // crash.
    return lines.filter(QString(QChar(0x2717))).join(QLatin1Char('\n'));
}
}

// `nubrik --selftest` as a user starts it: every checked rule of the engine holds, and the
// run leaves the user's files as they were.
class SelfTestRunTests : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshHome(); }

    void selfTestIsGreenAndLeavesNothingBehind()
    {
        Project project;
        project.name = QStringLiteral("Eigenes");
        project.path = TestEnv::home() + QStringLiteral("/eigenes");
        const QByteArray projects = ProjectStore::Snapshot{{project}, {}}.encode();
        TestEnv::writeFile(ProjectStore::fileURL(), projects);
        const QByteArray draft = QByteArrayLiteral("{\"eigener\":\"Entwurf\"}");
        const QByteArray profile = QByteArrayLiteral("{\"email\":\"ich@example.org\"}");
        TestEnv::writeFile(FunnelDraft::file(), draft);
        TestEnv::writeFile(BusinessProfile::path(), profile);
        // Version 1's data and settings, which the take-over checks must never reach.
        const QString v1Projects = Migration::v1DataDir() + QStringLiteral("/projects.json");
        const QByteArray v1Data = R"({"projects":[],"tasks":[]})";
        TestEnv::writeFile(v1Projects, v1Data);
        const QByteArray v1Settings = "[General]\nsoundsOn=false\n";
        TestEnv::writeFile(Migration::v1SettingsPath(), v1Settings);
        // The child gets a temporary folder of its own, so anything it leaves there can be told
        // from other programs' files.
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());

        QProcess nubrik;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        nubrik.setProcessEnvironment(environment);
        nubrik.start(kExecutable, {QStringLiteral("--selftest")});
        // Five minutes. QProcess keeps reading both channels while it waits, so a long report
        // can't block the child on a full pipe.
        QVERIFY(nubrik.waitForFinished(300000));
        // Without the empty parts the last entry is the closing line, not the rest after the final
        // line break.
        const QStringList lines = QString::fromUtf8(nubrik.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QByteArray errors = nubrik.readAllStandardError();

        QVERIFY2(nubrik.exitStatus() == QProcess::NormalExit && nubrik.exitCode() == 0,
                 qPrintable(failedLines(lines) + QLatin1Char('\n') + QString::fromUtf8(errors)));
        QVERIFY2(lines.last().startsWith(QStringLiteral("Alles grün: ")), qPrintable(lines.join('\n')));
        // The page check in a real browser runs only where node and Chromium are installed.
        const bool browser = !lines.contains(kBrowserSkipped);
        // The counts add up to 197 with a browser and 195 without, since the page check then loses
        // two lines. A changed self-test needs its number changed here.
        const QList<std::pair<QString, int>> expected{
            {"NUBRIK Selbsttest", 0}, {"Lokaler Server", 6}, {"Codex-Hooks verarbeiten", 9}, {"Codex-hooks.json", 4},
            {"Codex-Limits", 2}, {"Startbefehle", 3}, {"Funnel-Builder", 91}, {"KI-Agenten", 10}, {"Ruhige Anzeige", 7},
            {"Funnel-Hack: Schriften und Funnel-Typ", 8}, {"Agent-Kontext", 7}, {"Hintergrund-Läufe", 12},
            {"Stufen und Briefing", 11}, {"Vorschau", 6}, {"Online stellen", 2}, {"Qualitätsprüfung", browser ? 4 : 2},
            {"Doppelstart-Schutz", 7}, {"Umstieg von Version 1", 4}, {"Spracheingabe", 4}};
        // Every section but the closing line, so a new or missing check shows here.
        QCOMPARE(sections(lines.mid(0, lines.size() - 1)), expected);
        int checks = 0;
        for (const auto& [title, count] : expected)
            checks += count;
        QCOMPARE(lines.last(), QStringLiteral("Alles grün: %1 Prüfungen.").arg(checks));
        // value(0) gives an empty text when no line matches, so the next check fails instead of
        // reading past the list.
        const QString preview = lines.filter(QStringLiteral("echte Vorschau")).value(0);
        QVERIFY2(preview.contains(QLatin1String("rgb(1, 2, 3)")) && preview.contains(QLatin1String("section#held > h1")), qPrintable(preview));
        QVERIFY(lines.contains(QStringLiteral("  \u2713 Medienmodul (Mikrofon, Videos) lädt")));

        QCOMPARE(TestEnv::readBytes(ProjectStore::fileURL()), projects);
        QCOMPARE(TestEnv::readBytes(FunnelDraft::file()), draft);
        QCOMPARE(TestEnv::readBytes(BusinessProfile::path()), profile);
        QCOMPARE(TestEnv::readBytes(v1Projects), v1Data);
        QCOMPARE(TestEnv::readBytes(Migration::v1SettingsPath()), v1Settings);
        QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        const QDir runs(AppHome::supportDir() + QStringLiteral("/runs"));
        // Files alone are listed, so a missing folder or empty subfolders pass as well.
        QCOMPARE(runs.entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(!QFile::exists(AppHome::supportDir() + QStringLiteral("/widget.json")));
    }
};

NUBRIK_TEST(SelfTestRunTests);
#include "SelfTestRunTests.moc"
