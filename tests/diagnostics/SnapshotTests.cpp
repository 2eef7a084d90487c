#include "NubrikRun.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "diagnostics/ScreenshotDemo.h"
#include "diagnostics/SnapshotPlan.h"
#include "funnel/scan/FunnelScanResult.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTest>

Q_DECLARE_METATYPE(Agent)
Q_DECLARE_METATYPE(PipelineTask)

namespace {
// The first and last pixel rows that show something on the picture's own background (its
// colour two pixels in from the top left), leaving out a frame of two pixels.
std::pair<int, int> inkRows(const QImage& image)
{
    const QColor ground = image.pixelColor(2, 2);
    const auto inked = [&](int y) {
        for (int x = 2; x < image.width() - 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - ground.red()) + qAbs(c.green() - ground.green()) + qAbs(c.blue() - ground.blue()) > 60)
                return true;
        }
        return false;
    };
    int first = 2;
    while (first < image.height() - 2 && !inked(first))
        ++first;
    int last = image.height() - 3;
    while (last > first && !inked(last))
        --last;
    return {first, last};
}
}

// `nubrik --snapshot <Ordner>`: its rules, its demo data and one real run.
class SnapshotTests : public QObject {
    Q_OBJECT

    static PipelineTask inReview(const char* title, bool withStep)
    {
        PipelineTask task;
        task.title = QString::fromUtf8(title);
        task.stage = Stage::review;
        if (withStep)
            task.step = BuildStep::pages;
        return task;
    }

    // A picture as high as its view: the view's first and last lines are on it, with the
    // view's own margin below them and no empty band after it.
    static void verifyWholeView(const QString& path)
    {
        const QImage image(path);
        QVERIFY2(image.height() >= 200, qPrintable(QStringLiteral("%1: %2 px").arg(path).arg(image.height())));
        const auto [first, last] = inkRows(image);
        const int below = image.height() - 1 - last;
        QVERIFY2(first <= 40, qPrintable(QStringLiteral("%1: nothing before row %2").arg(path).arg(first)));
        QVERIFY2(below >= 6 && below <= 40, qPrintable(QStringLiteral("%1: %2 px below the last line").arg(path).arg(below)));
    }

private slots:
    void init() { TestEnv::freshHome(); }

    void notchHeightFitsTheSessions_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<int>("height");
        QTest::newRow("none") << 0 << 360;
        QTest::newRow("one") << 1 << 194;
        QTest::newRow("two") << 2 << 258;
        QTest::newRow("five") << 5 << 450;
        QTest::newRow("more than five") << 9 << 450;
    }

    void notchHeightFitsTheSessions()
    {
        QFETCH(int, sessions);
        QFETCH(int, height);
        QCOMPARE(SnapshotPlan::notchHeight(sessions), height);
    }

    void reviewTaskPrefersABuildStep_data()
    {
        QTest::addColumn<QList<PipelineTask>>("tasks");
        QTest::addColumn<QString>("chosen");
        PipelineTask idea;
        idea.title = QStringLiteral("Idee");
        idea.step = BuildStep::pages;
        QTest::newRow("nothing in review") << QList<PipelineTask>{idea} << QString();
        QTest::newRow("step task later") << QList<PipelineTask>{idea, inReview("frei", false), inReview("Schritt", true)}
                                         << QStringLiteral("Schritt");
        QTest::newRow("first without steps") << QList<PipelineTask>{inReview("eins", false), inReview("zwei", false)}
                                             << QStringLiteral("eins");
    }

    void reviewTaskPrefersABuildStep()
    {
        QFETCH(QList<PipelineTask>, tasks);
        QFETCH(QString, chosen);
        const std::optional<PipelineTask> task = SnapshotPlan::reviewTask(tasks);
        QCOMPARE(task ? task->title : QString(), chosen);
    }

    void demoTasksSwapAgentsWithTheDefault_data()
    {
        QTest::addColumn<Agent>("standard");
        QTest::newRow("claude") << Agent::claude;
        QTest::newRow("codex") << Agent::codex;
    }

    void demoTasksSwapAgentsWithTheDefault()
    {
        QFETCH(Agent, standard);
        const QList<PipelineTask> tasks = ScreenshotDemo::boardTasks(standard);
        QCOMPARE(tasks.size(), 4);
        QCOMPARE(tasks[2].agentOverride, std::optional(other(standard)));
        QCOMPARE(tasks[3].agent, std::optional(standard));
        QCOMPARE(tasks[0].agent, std::nullopt);
        QCOMPARE(tasks[3].feedback.size(), 2);
        for (const PipelineTask& task : tasks)
            QCOMPARE(task.projectID, tasks[0].projectID);
    }

    // Only steps with a desktop screenshot above the fold report, and only among the first three.
    void scanProgressReportsStepsWithAScreenshot()
    {
        FunnelScanResult result;
        for (const char* id : {"a", "b", "c", "d"}) {
            FunnelScanResult::Step step;
            step.id = QString::fromLatin1(id);
            if (step.id != QLatin1String("a"))
                step.atfDesktop = QStringLiteral("/tmp/%1.png").arg(step.id);
            result.steps.append(step);
        }
        const QList<QJsonObject> events = ScreenshotDemo::scanProgress(result);
        QCOMPARE(events.size(), 3);
        QCOMPARE(events[0].value("phase").toString(), QStringLiteral("screenshot"));
        QCOMPARE(events[1].value("id").toString(), QStringLiteral("b"));
        QCOMPARE(events[2].value("thumb").toString(), QStringLiteral("/tmp/c.png"));
    }

    // A fresh home without the two variables: the one catalogue line, every screen at its
    // size and none of the conditional ones; a second "--snapshot" is the folder's name. A link
    // waiting in a picture's place is replaced, and what it pointed to keeps its bytes.
    void writesEveryScreenAtItsSize()
    {
        QTemporaryDir work;
        const QString target = work.filePath(QStringLiteral(".bashrc"));
        TestEnv::writeFile(target, "alias ls=ls");
        QVERIFY(QDir(work.path()).mkdir(QStringLiteral("--snapshot")));
        const QString linked = work.filePath(QStringLiteral("--snapshot/") + SnapshotPlan::screens().first().file);
        QVERIFY(QFile::link(target, linked));
        const QString kept = QDir::currentPath();
        QDir::setCurrent(work.path());
        const NubrikRun run = NubrikRun::start({"--snapshot", "--snapshot"},
                                               {{"SNAPSHOT_FRAMEWORK", QString()}, {"SNAPSHOT_FUNNELHACK", QString()}});
        QDir::setCurrent(kept);
        QVERIFY2(run.status == 0, run.report());
        QCOMPARE(run.lines.size(), 1);
        QVERIFY2(run.lines[0].startsWith(QStringLiteral("Vorlagen geladen: ")), run.report());
        QVERIFY(run.lines[0].contains(QStringLiteral(" Fehler: ")));

        const QDir out(work.filePath(QStringLiteral("--snapshot")));
        const QStringList conditional{"abnehmen.png", "projekt-schmal.png", "premium-detail.png"};
        for (const SnapshotPlan::Screen& screen : SnapshotPlan::screens()) {
            const bool optional = conditional.contains(screen.file) || screen.file.startsWith("framework-")
                                  || screen.file.startsWith("funnelhack-");
            const QString path = out.filePath(screen.file);
            QVERIFY2(QFile::exists(path) != optional, qPrintable(screen.file));
            if (optional)
                continue;
            // A planned height of 0 means as high as the view asks.
            const QSize written = QImageReader(path).size();
            QCOMPARE(written.width(), screen.size.width());
            if (screen.size.height() > 0)
                QCOMPARE(written.height(), screen.size.height());
            else
                verifyWholeView(path);
        }
        QVERIFY(!QFileInfo(linked).isSymLink());
        QCOMPARE(TestEnv::readBytes(target), QByteArray("alias ls=ls"));
    }
};

NUBRIK_TEST(SnapshotTests);
#include "SnapshotTests.moc"
