/*
 * Plays a real MP4 fixture in the in-app player and checks loading, play and pause, a drag on the
 * slider, a file that cannot be decoded, and the way from a step's button to the player's window.
 * Loading and state changes arrive through the event loop, so the tests wait for them before they
 * judge that something is not playing. Helpers search the widget tree by text or class name, which
 * ties the tests to the visible German labels.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "funnelscan/views/ScanStepDetail.h"
#include "funnelscan/views/ScanVideoPlayer.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMetaProperty>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The caption expected below repeats these fields, so a change here has to be made there as well.
FunnelScanResult::Video fixtureVideo()
{
    return {TestEnv::fixture("videos/scroll.mp4"), "mp4", "webcodecs", "avc1.42001f"};
}

// Gives the first match or null. The step test uses null as proof that a button is absent, so a
// caller that clicks must be sure of the text.
QPushButton* buttonNamed(const QWidget& root, const QString& text)
{
    for (QPushButton* button : root.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Compares the whole text, so "MP4" does not match a label that goes on with a codec.
bool showsText(const QWidget& root, const QString& text)
{
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->text() == text)
            return true;
    return false;
}

// The media status of the player's Qt Multimedia object, by its name ("LoadedMedia", …).
QString mediaStatus(const ScanVideoPlayer& player)
{
    // Reads the status through the meta-object, so this file needs no Qt Multimedia header. Just
    // direct children are searched, and without a match the result is empty, which the caller's
    // wait treats as not loaded yet.
    for (const QObject* child : player.children()) {
        const QMetaObject* type = child->metaObject();
        if (qstrcmp(type->className(), "QMediaPlayer") != 0)
            continue;
        const QMetaProperty status = type->property(type->indexOfProperty("mediaStatus"));
        return QString::fromLatin1(status.enumerator().valueToKey(status.read(child).toInt()));
    }
    return {};
}

// Counts visible dialogs only, so a closed player is gone from the list even if its widget has not
// been deleted yet.
QList<ScanVideoPlayer*> openPlayers()
{
    QList<ScanVideoPlayer*> players;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            players += dialog->findChildren<ScanVideoPlayer*>();
    return players;
}
}

// The in-app player of MP4 scroll videos (a two-second H.264 fixture): nothing plays until the
// user asks, play/pause and the slider drive it, a broken file leaves the controls off.
class ScanVideoPlayerTests : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshHome(); }

    void itLoadsWithoutPlayingAndFollowsItsControls()
    {
        ScanVideoPlayer player(fixtureVideo());
        player.show();
        // The bound also ensures that the later seek to 1500 ms lies within the clip.
        QTRY_VERIFY_WITH_TIMEOUT(player.duration() > 1500, 15000);
        auto* slider = player.findChild<QSlider*>();
        QTRY_COMPARE(qint64(slider->maximum()), player.duration());
        // Loaded: a player that started by itself would be playing from here on.
        QTRY_VERIFY_WITH_TIMEOUT(QStringList({"LoadedMedia", "BufferedMedia"}).contains(mediaStatus(player)), 15000);
        QVERIFY(!player.playing());
        QVERIFY(showsText(player, "MP4 · webcodecs · avc1.42001f"));
        QVERIFY(showsText(player, "0:00 / 0:02"));

        auto* play = player.findChild<QPushButton*>("playPause");
        QCOMPARE(play->text(), "Abspielen");
        play->click();
        QTRY_VERIFY(player.playing());
        QCOMPARE(play->text(), "Pause");
        play->click();
        QTRY_VERIFY(!player.playing());
        QCOMPARE(play->text(), "Abspielen");

        // Taken after play and pause, so it need not be 0; the drag is compared with wherever the
        // player stopped.
        const qint64 before = player.position();
        // Stands in for a mouse drag: while the slider is held, the label already shows the
        // target, 1500 ms cut to "0:01", but the player stays where it was.
        slider->setSliderDown(true);
        slider->setSliderPosition(1500);
        QVERIFY(showsText(player, "0:01 / 0:02"));
        QCOMPARE(player.position(), before); // a drag seeks once, on release
        slider->setSliderDown(false);
        // Allows 150 ms either way, since a seek may land on a frame near the target.
        QTRY_VERIFY(qAbs(player.position() - 1500) < 150);
        QVERIFY(!player.playing());
    }

    void aFileThatDoesNotPlayLeavesTheControlsOff()
    {
        QTemporaryDir dir;
        // The suffix is right and the content is plain text, so the failure shows up when the
        // player tries to load it. That takes time, hence the wait for the button to go off.
        TestEnv::writeFile(dir.path() + "/video-desktop.mp4", "kein Video");
        ScanVideoPlayer player({dir.path() + "/video-desktop.mp4", "mp4", {}, {}});
        player.show();
        auto* play = player.findChild<QPushButton*>("playPause");
        QTRY_VERIFY_WITH_TIMEOUT(!play->isEnabled(), 15000);
        QVERIFY(!player.findChild<QSlider*>()->isEnabled());
        QVERIFY(!player.playing());
        QVERIFY(showsText(player, "MP4"));
    }

    void anMp4ButtonOpensThePlayerAboveTheStep()
    {
        FunnelScanResult::Step step;
        step.kindLabel = "Landingpage";
        // With a mobile video alone, the detail must offer "Video Handy" and no desktop button.
        step.videoInfo.insert("mobile", fixtureVideo());
        ScanStepDetail detail(step, QFileInfo(fixtureVideo().path).path());
        detail.show();
        QVERIFY(!buttonNamed(detail, "Video Desktop"));
        buttonNamed(detail, "Video Handy")->click();
        QTRY_COMPARE(openPlayers().size(), 1);
        // Taken after the wait above has found one player, because first() must not be called on
        // an empty list.
        ScanVideoPlayer* player = openPlayers().first();
        QVERIFY(!player->playing());
        // Both sheets are titled for what they show, never with the program's file name.
        QCOMPARE(detail.windowTitle(), QStringLiteral("Landingpage"));
        QCOMPARE(player->window()->windowTitle(), QStringLiteral("Scan-Video"));
        // The button is looked up inside the player, because the step's sheet may carry the same
        // label.
        buttonNamed(*player, "Schließen")->click();
        QTRY_VERIFY(openPlayers().isEmpty());
    }
};

NUBRIK_TEST(ScanVideoPlayerTests);
#include "ScanVideoPlayerTests.moc"
