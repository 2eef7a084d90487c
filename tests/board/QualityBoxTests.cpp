/*
 * Checks how the quality box of a project gets its content and keeps its pictures. Helpers build a
 * task whose comments carry the texts and a folder whose .nb/screens holds the shots; the model
 * picks texts and paths from them, and the widget turns these into labels and tiles. Pictures are
 * decoded in the background, so a test that needs one polls for it instead of reading it at once.
 * The last test works on the cache alone and follows one file through loading, reuse and
 * rewriting.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "notch/QualityBoxModel.h"
#include "funnel/ScreenshotCache.h"
#include "notch/views/QualityBox.h"
#include "notch/views/ScreenshotTile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

// Lets QTest store this type in a data column and QFETCH read it back. The macro has to stand
// outside the anonymous namespace.
Q_DECLARE_METATYPE(std::optional<BuildStep>)

namespace {
const QString kSummary = QStringLiteral("Automatische Qualitätsprüfung: 1 Fehler");
const QString kCritic = QStringLiteral("Unabhängige Kritik: Klarheit 8, Vertrauen 7.");
const QString kVisitors = QStringLiteral("Testbesucher (simuliert, kein Ersatz für echte Kunden): 2 von 3 machen den nächsten Schritt.");

// Comments are added in list order, so the last string is the newest one.
PipelineTask taskWith(const QStringList& comments, std::optional<BuildStep> step = std::nullopt)
{
    PipelineTask task;
    task.title = QStringLiteral("Stufe 3: Seiten bauen");
    task.stage = Stage::review;
    task.step = step;
    for (const QString& text : comments)
        task.addComment(text);
    return task;
}

Project projectIn(const QString& folder)
{
    Project project;
    project.name = QStringLiteral("Kunde");
    project.path = folder;
    return project;
}

void writeShot(const QString& folder, const QString& name, QSize size = {390, 900})
{
    QDir().mkpath(folder + "/.nb/screens");
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // QVERIFY leaves only this helper: a failed save marks the test as failed, but the calling
    // test runs on.
    QVERIFY(image.save(folder + "/.nb/screens/" + name));
}
}

class QualityBoxTests : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this before each data row too, so no row sees the home folder of the one before.
    void init() { TestEnv::freshHome(); }

    void newestCommentsWin_data()
    {
        QTest::addColumn<QStringList>("comments");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("the later of two summaries")
            << QStringList{"Automatische Qualitätsprüfung: alt", "Gestartet", kSummary} << kSummary << "";
        QTest::newRow("visitors after the critic") << QStringList{kCritic, kVisitors} << "" << kVisitors;
        QTest::newRow("critic after the visitors") << QStringList{kVisitors, kSummary, kCritic} << kSummary << kCritic;
        // The first text contains the summary's opening words, but not at its start; the second is
        // only a part of the critic's opening.
        QTest::newRow("only the beginning counts") << QStringList{"Nicht Automatische Qualitätsprüfung", "Kritik"} << "" << "";
        QTest::newRow("no comments") << QStringList{} << "" << "";
    }
    void newestCommentsWin()
    {
        QFETCH(QStringList, comments);
        QFETCH(QString, summary);
        QFETCH(QString, verdict);
        const PipelineTask task = taskWith(comments);
        // A missing text becomes an empty string here, which is why the rows write "" for "none".
        QCOMPARE(QualityBoxModel::checkSummary(task).value_or(QString()), summary);
        QCOMPARE(QualityBoxModel::verdict(task).value_or(QString()), verdict);
    }

    void screenshotsFollowTheBuildStep_data()
    {
        QTest::addColumn<std::optional<BuildStep>>("step");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("shown");
        // The phone shot stands before the desktop shot in each pair. Sorting by name would turn
        // them round, as "1440" sorts before "390", so the comparison also guards the order.
        const QStringList all{"start-390.png", "start-1440.png", "stil-muster-html-390.png", "stil-muster-html-1440.png"};
        QTest::newRow("structure shows none") << std::optional(BuildStep::structure) << all << QStringList{};
        QTest::newRow("design shows the style pair")
            << std::optional(BuildStep::design) << all << QStringList{"stil-muster-html-390.png", "stil-muster-html-1440.png"};
        QTest::newRow("pages") << std::optional(BuildStep::pages) << all << QStringList{"start-390.png", "start-1440.png"};
        QTest::newRow("no step, only the desktop shot")
            << std::optional<BuildStep>() << QStringList{"start-1440.png"} << QStringList{"start-1440.png"};
    }
    void screenshotsFollowTheBuildStep()
    {
        QFETCH(std::optional<BuildStep>, step);
        QFETCH(QStringList, files);
        QFETCH(QStringList, shown);
        QTemporaryDir folder;
        for (const QString& name : files)
            writeShot(folder.path(), name);
        QStringList names;
        // Only file names are compared, because the temporary folder has a new path on each run.
        for (const QString& path : QualityBoxModel::screenshots(taskWith({}, step), projectIn(folder.path())))
            names.append(QFileInfo(path).fileName());
        QCOMPARE(names, shown);
    }

    void boxShowsWhatTheGateLeft()
    {
        // The folder's own name holds "390": only the file name makes a phone shot.
        QTemporaryDir parent;
        const QString folder = parent.filePath("kunde-390");
        writeShot(folder, "start-390.png");
        writeShot(folder, "start-1440.png", {1440, 3000});
        // Named like a picture but holding plain text. The first box has no build step and so
        // shows the start pair; only the design box below picks this file.
        TestEnv::writeFile(folder + "/.nb/screens/stil-muster-html-1440.png", "kein Bild");
        QualityBox box(taskWith({kSummary, kVisitors}), projectIn(folder));
        QVERIFY(box.hasContent());
        QCOMPARE(box.title(), "Qualitätsprüfung");
        QCOMPARE(box.summaryLabel()->text(), kSummary);
        QCOMPARE(box.verdictLabel()->text(), kVisitors);
        QCOMPARE(box.tiles().size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(box.tiles().at(1)->image(1).has_value(), 10000);
        // Scaled to 150 wide, the 390 x 900 shot would be about 346 high, and the desktop shot at
        // 480 wide would be 1000. Both tiles stay at 290.
        QCOMPARE(box.tiles().at(0)->size(), QSize(150, 290));
        QCOMPARE(box.tiles().at(1)->size(), QSize(480, 290));
        QCOMPARE(box.tiles().at(1)->toolTip(), "Klicken: in voller Größe öffnen");

        // A file that is no image is left out; with nothing else there is no box.
        QualityBox broken(taskWith({}, BuildStep::design), projectIn(folder));
        // The name alone looks valid, so the box may have content until decoding fails; hence the
        // polling.
        QTRY_VERIFY_WITH_TIMEOUT(!broken.hasContent(), 10000);
        QVERIFY(broken.tiles().isEmpty());
        // Neither source gives anything: the comment has no known opening, and the folder "leer"
        // was never created.
        QualityBox empty(taskWith({"Gestartet"}), projectIn(parent.filePath("leer")));
        QVERIFY(!empty.hasContent());
        QVERIFY(empty.isHidden());
    }

    void longSummaryScrolls()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // The layout hands the box to the window, which deletes it at the end of the test. The
        // text has 31 lines, far more than fit into 110 pixels.
        auto* box = new QualityBox(taskWith({kSummary + QString("\n- Bild fehlt").repeated(30)}), projectIn(TestEnv::home()));
        layout->addWidget(box);
        window.resize(520, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(box->summaryArea()->height(), 110);

        auto* shortBox = new QualityBox(taskWith({kSummary}), projectIn(TestEnv::home()));
        layout->addWidget(shortBox);
        // The area shrinks to a one-line text, so 110 is an upper limit and not a fixed height.
        QTRY_VERIFY(shortBox->summaryArea()->height() < 40);
    }

    void redrawDecodesOnlyChangedFiles()
    {
        QTemporaryDir folder;
        writeShot(folder.path(), "start-1440.png", {1440, 4000});
        const QString path = folder.path() + "/.nb/screens/start-1440.png";
        ScreenshotCache cache;
        // The first request finds nothing and starts the decoding; the later ones pick up the
        // result.
        QVERIFY(!cache.image(path, {480, 290}));
        QTRY_VERIFY_WITH_TIMEOUT(cache.image(path, {480, 290}), 10000);
        const QImage first = *cache.image(path, {480, 290});
        QCOMPARE(first.size(), QSize(480, 290));
        // Equal cache keys mean the same pixel data, so the second request decoded nothing.
        QCOMPARE(cache.image(path, {480, 290})->cacheKey(), first.cacheKey());

        // A new check rewrites the file: it is decoded anew.
        QImage newer(1440, 4000, QImage::Format_RGB32);
        newer.fill(Qt::red);
        QVERIFY(newer.save(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Both saves can fall into the same tick of the file clock. Five seconds ahead makes the
        // change visible for certain; setFileTime needs the file open.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        file.close();
        // After the change the old picture is not handed out in the meantime: the cache answers
        // empty until the new one is ready.
        QVERIFY(!cache.image(path, {480, 290}));
        QTRY_VERIFY_WITH_TIMEOUT(cache.image(path, {480, 290}), 10000);
        const QImage second = *cache.image(path, {480, 290});
        QVERIFY(second.cacheKey() != first.cacheKey());
        QCOMPARE(second.pixelColor(10, 10), QColor(Qt::red));
    }
};

NUBRIK_TEST(QualityBoxTests);
#include "QualityBoxTests.moc"
