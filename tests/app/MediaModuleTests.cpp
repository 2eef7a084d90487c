#include "ProcessSweep.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "funnelscan/views/ScanStepDetail.h"
#include "funnelscan/views/ScanVideoOpener.h"
#include "platform/Microphone.h"
#include "ui/Dictation.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

namespace {
// Inside, a failed wait takes three times this (Qt Test looks again); the starting test waits
// for all of it.
constexpr int kWaitMs = 10000;
// Set for the copies of this program that MediaModuleTests starts.
constexpr const char* kInside = "NUBRIK_MEDIA_MODULE_INSIDE";
constexpr const char* kOnlyInside = "runs in the copy of this program that MediaModuleTests starts";

bool moduleBesideTheProgram()
{
    return QFile::exists(QCoreApplication::applicationDirPath() + "/nubrik-media.so");
}

// The parts every test program links in are taken out again: here the media module has to
// come from beside the program, as in the app.
void takeOutLinkedParts()
{
    ScanVideoOpener::install({});
    Microphone::install({});
}

// A scan step with a phone video, shown, and the log its browser fallback would write.
struct ScanStep {
    QString opened = TestEnv::home() + "/opened.log";
    QString video = TestEnv::fixture("videos/scroll.mp4");
    std::unique_ptr<ScanStepDetail> detail;

    ScanStep()
    {
        TestEnv::useFakeTools();
        qputenv("NUBRIK_OPEN_LOG", QFile::encodeName(opened));
        FunnelScanResult::Step step;
        step.kindLabel = "Landingpage";
        step.videoInfo.insert("mobile", {video, "mp4", "webcodecs", "avc1.42001f"});
        detail = std::make_unique<ScanStepDetail>(step, QFileInfo(video).path());
        detail->show();
    }

    bool play()
    {
        for (QPushButton* button : detail->findChildren<QPushButton*>())
            if (button->text() == "Video Handy") {
                button->click();
                return true;
            }
        return false;
    }
};

bool playerShown()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(window) && window->isVisible() && window->windowTitle() == "Scan-Video")
            return true;
    return false;
}

// This test program, linked into a folder of its own; with the media module beside it if asked.
QString placedProgram(const QTemporaryDir& folder, bool withModule)
{
    const QString program = folder.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // A hard link where the file system allows one: the program is large.
    if (::link(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(), QFile::encodeName(program).constData()) != 0
        && !QFile::copy(QCoreApplication::applicationFilePath(), program))
        return {};
    if (withModule && !QFile::link(QStringLiteral(NUBRIK_BINARY_DIR "/bin/nubrik-media.so"), folder.filePath("nubrik-media.so")))
        return {};
    return program;
}
}

// What the app does on first use of the media part: load bin/nubrik-media.so from beside the
// program, or fall back without it. Runs in a copy of this program that MediaModuleTests
// starts, so what it changes stays there.
class MediaModuleInside : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshHome(); }

    void theModuleBesideTheProgramBringsThePlayerAndTheMicrophone()
    {
        if (!qEnvironmentVariableIsSet(kInside))
            QSKIP(kOnlyInside);
        QVERIFY(moduleBesideTheProgram());
        takeOutLinkedParts();
        ScanStep scan;
        QVERIFY(scan.play());
        QTRY_VERIFY_WITH_TIMEOUT(playerShown(), kWaitMs);
        QVERIFY(!QFile::exists(scan.opened));
        QVERIFY(Microphone::open() != nullptr);
    }

    void withoutTheModuleTheVideoOpensInTheBrowserAndNoMicrophoneIsFound()
    {
        if (!qEnvironmentVariableIsSet(kInside))
            QSKIP(kOnlyInside);
        QVERIFY(!moduleBesideTheProgram());
        takeOutLinkedParts();
        ScanStep scan;
        QVERIFY(scan.play());
        QTRY_COMPARE_WITH_TIMEOUT(TestEnv::readText(scan.opened), scan.video + "\n", kWaitMs);
        QVERIFY(!playerShown());

        QVERIFY(Microphone::open() == nullptr);
        Defaults::shared().set(Dictation::kRecognizerKey, TestEnv::fixture("bin/fake-recognizer"));
        QSignalSpy missing(&Dictation::shared(), &Dictation::microphoneMissing);
        Dictation::shared().start("test", true, [](const QString&) {}, [](const QString&) {});
        QCOMPARE(missing.size(), 1);
        QVERIFY(!Dictation::shared().recording());
    }
};

// Starts a copy of this program in a folder of its own, with and without the media module
// beside it, and runs MediaModuleInside there.
class MediaModuleTests : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshHome(); }

    void theAppsWayToTheMediaModule_data()
    {
        QTest::addColumn<bool>("withModule");
        QTest::addColumn<QString>("function");
        QTest::newRow("module beside") << true << "theModuleBesideTheProgramBringsThePlayerAndTheMicrophone";
        QTest::newRow("module missing") << false << "withoutTheModuleTheVideoOpensInTheBrowserAndNoMicrophoneIsFound";
    }

    void theAppsWayToTheMediaModule()
    {
        QFETCH(bool, withModule);
        QFETCH(QString, function);
        const ProcessSweep sweep;
        const QTemporaryDir folder;
        const QString program = placedProgram(folder, withModule);
        QVERIFY(!program.isEmpty());

        QProcess inside;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kInside, "1");
        inside.setProcessEnvironment(environment);
        inside.setProcessChannelMode(QProcess::MergedChannels);
        inside.start(program, {"MediaModuleInside", function});
        QVERIFY(inside.waitForFinished(6 * kWaitMs));
        const QByteArray log = inside.readAll();
        QVERIFY2(inside.exitStatus() == QProcess::NormalExit && inside.exitCode() == 0, log.constData());
        QVERIFY2(log.contains("PASS   : MediaModuleInside::" + function.toUtf8()), log.constData());
    }
};

NUBRIK_TEST(MediaModuleInside);
NUBRIK_TEST(MediaModuleTests);
#include "MediaModuleTests.moc"
