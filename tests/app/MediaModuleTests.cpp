#include "TestEnv.h"
#include "TestRegistry.h"
#include "app/modules/MediaModule.h"
#include "core/Defaults.h"
#include "funnelscan/views/ScanStepDetail.h"
#include "funnelscan/views/ScanVideoOpener.h"
#include "platform/Microphone.h"
#include "ui/Dictation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

// The media module comes from beside the program, as the app loads it on first use. A test
// program has none there: once the parts linked into it are taken out, the fallbacks step in.
// (The self-test loads it into the app itself.)
class MediaModuleTests : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshHome(); }

    void withoutTheModuleTheVideoOpensInTheBrowserAndNoMicrophoneIsFound()
    {
        QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + "/nubrik-media.so"));
        TestEnv::useFakeTools();
        const QString opened = TestEnv::home() + "/opened.log";
        qputenv("NUBRIK_OPEN_LOG", QFile::encodeName(opened));
        const Dictation::Links links = Dictation::links();
        ScanVideoOpener::install({});
        Microphone::install({});
        Dictation::links().hasMicrophone = Microphone::available;
        Defaults::shared().set(Dictation::kRecognizerKey, TestEnv::fixture("bin/fake-recognizer"));
        const auto restore = qScopeGuard([links] {
            MediaModule::install();
            Dictation::links() = links;
            Defaults::shared().remove(Dictation::kRecognizerKey);
            qunsetenv("NUBRIK_OPEN_LOG");
        });

        const QString video = TestEnv::fixture("videos/scroll.mp4");
        FunnelScanResult::Step step;
        step.kindLabel = "Landingpage";
        step.videoInfo.insert("mobile", {video, "mp4", "webcodecs", "avc1.42001f"});
        ScanStepDetail detail(step, QFileInfo(video).path());
        detail.show();
        QPushButton* play = nullptr;
        for (QPushButton* button : detail.findChildren<QPushButton*>())
            if (button->text() == "Video Handy")
                play = button;
        QVERIFY(play);
        play->click();
        QTRY_COMPARE_WITH_TIMEOUT(TestEnv::readText(opened), video + "\n", 10000);

        QSignalSpy missing(&Dictation::shared(), &Dictation::microphoneMissing);
        Dictation::shared().start("test", true, [](const QString&) {}, [](const QString&) {});
        QCOMPARE(missing.size(), 1);
        QVERIFY(!Dictation::shared().recording());
    }
};

NUBRIK_TEST(MediaModuleTests);
#include "MediaModuleTests.moc"
