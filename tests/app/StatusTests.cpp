/*
 * Checks how the counts of waiting and working runs and a voice state turn into a change key, a
 * tooltip and a drawn image, and when a controller publishes them. The image tests derive
 * positions from the width of the brand mark, so they hold for a mark of another width. The last
 * test joins controller and widget feed through lambdas over local variables: it changes a
 * variable, lets a tick happen and looks at the signal count and the written file.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "app/Brand.h"
#include "app/StatusController.h"
#include "app/WidgetFeed.h"
#include "core/JsonReader.h"
#include "platform/AppIdentity.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

Q_DECLARE_METATYPE(VoiceState)

namespace {
VoiceState voice(VoiceState::Kind kind, const QString& problem = {})
{
    return {kind, problem};
}

// Columns holding any visible pixel, in device-independent x.
QList<bool> inkColumns(const QImage& image)
{
    QList<bool> columns(image.width(), false);
    // The inner loop ends at the first visible pixel of a column. Alpha up to 40 counts as empty,
    // so a faint smoothed edge does not fill a gap.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height() && !columns[x]; ++y)
            columns[x] = image.pixelColor(x, y).alpha() > 40;
    return columns;
}

// Looks through the columns from `from` up to but not including `to`. The alpha limit is higher
// than in inkColumns(), so that thin edge pixels do not decide about a colour. The range must lie
// inside the image, because pixelColor() has no valid answer beyond it.
bool anyInk(const QImage& image, int from, int to, const std::function<bool(QColor)>& match)
{
    for (int x = from; x < to; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y).alpha() > 120 && match(image.pixelColor(x, y)))
                return true;
    return false;
}

// Reads the file back from disk instead of asking the feed, so it shows what was really written. A
// file that cannot be opened gives a default snapshot.
WidgetSnapshot writtenSnapshot()
{
    QFile file(WidgetFeed::file());
    return file.open(QIODevice::ReadOnly) ? WidgetSnapshot::fromJson(JsonReader::parseObject(file.readAll()))
                                          : WidgetSnapshot();
}

// The width depends on the system font of the machine, so it is measured and not written down as a
// number. It is rounded up to whole pixels: an advance of 6.2 takes 7. Size and weight must match
// the font the image uses for the count.
int countWidth(int waiting)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(11);
    font.setBold(true);
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(QString::number(waiting))));
}
}

class StatusTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Brand::registerFonts(); }
    void init() { TestEnv::freshHome(); }
    // Runs after a failed test too, so the app mark set by the tick test does not reach the next
    // one.
    void cleanup() { AppIdentity::markAsApp(false); }

    void changeKeyAndToolTip_data()
    {
        // The key reads waiting|working|voice, and a problem adds its text after a colon. Zero
        // counts and a missing voice stay in the key but give no tooltip line, which leaves the
        // quiet row with an empty tooltip.
        QTest::addColumn<int>("waiting");
        QTest::addColumn<int>("working");
        QTest::addColumn<VoiceState>("state");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("quiet") << 0 << 0 << voice(VoiceState::Kind::missing) << "0|0|missing" << "";
        QTest::newRow("one waiting, idle")
            << 1 << 0 << voice(VoiceState::Kind::idle) << "1|0|idle" << "1 warten auf dich\nNB VOICE: Bereit";
        // One run takes the singular "Agent arbeitet", two in the next row take "Agenten
        // arbeiten".
        QTest::newRow("one run") << 0 << 1 << voice(VoiceState::Kind::missing) << "0|1|missing" << "1 Agent arbeitet";
        QTest::newRow("runs, voice off") << 3 << 2 << voice(VoiceState::Kind::off) << "3|2|off"
                                         << "3 warten auf dich\n2 Agenten arbeiten\nNB VOICE: Läuft nicht";
        QTest::newRow("problem") << 0 << 0 << voice(VoiceState::Kind::problem, "Kein Mikrofon")
                                 << "0|0|problem:Kein Mikrofon" << "NB VOICE: Kein Mikrofon";
    }
    void changeKeyAndToolTip()
    {
        QFETCH(int, waiting);
        QFETCH(int, working);
        QFETCH(VoiceState, state);
        QFETCH(QString, key);
        QFETCH(QString, toolTip);
        const StatusFacts facts{waiting, working, state, {}};
        QCOMPARE(facts.changeKey(), key);
        QCOMPARE(facts.toolTip(), toolTip);
    }

    void voiceModelShowsInLabelButNotInKey()
    {
        // Two models give the same key, so a different model alone does not count as a change.
        const StatusFacts facts{0, 0, voice(VoiceState::Kind::idle), "large-v3"};
        QCOMPARE(facts.toolTip(), QStringLiteral("NB VOICE: Bereit · large-v3"));
        QCOMPARE(facts.changeKey(), QStringLiteral("0|0|idle"));
    }

    // Every part of the image in its place: mark, gap, dot, gap, microphone, gap, count.
    void imageComposesItsParts()
    {
        const QImage mark = Brand::statusImage();
        // The mark may hold more pixels than it shows, so its device-independent width is the one
        // to add to.
        const int base = int(mark.deviceIndependentSize().width());
        const QImage quiet = StatusController::image(0, 0, voice(VoiceState::Kind::missing));
        QCOMPARE(quiet.size(), QSize(base, 16));

        const QImage full = StatusController::image(3, 1, voice(VoiceState::Kind::recording));
        // Each part brings a gap of 5 before it; the dot is 6 wide and the microphone 13. With a
        // mark 20 wide the dot starts at 25, the microphone at 36 and the count at 54.
        const int dotAt = base + 5;
        const int micAt = dotAt + 6 + 5;
        const int countAt = micAt + 13 + 5;
        QCOMPARE(full.size(), QSize(countAt + countWidth(3), 16));
        full.save(QDir(TestEnv::home()).filePath("status.png"));

        const QList<bool> ink = inkColumns(full);
        // Three columns before a part is the middle of its five-wide gap, two columns away from
        // both neighbours.
        for (int gap : {dotAt - 3, micAt - 3, countAt - 3})
            QVERIFY2(!ink[gap], qPrintable(QString("column %1 should be a gap").arg(gap)));
        // The two colours leave room between them: a pixel with green and blue at 150 is neither
        // white nor red.
        const auto white = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
        const auto red = [](QColor c) { return c.red() > 200 && c.green() < 120 && c.blue() < 120; };
        QVERIFY(anyInk(full, 0, base, white));
        // Three columns into the six-wide dot and row 8 of 16 is its centre, where no smoothing
        // dims the colour.
        QCOMPARE(full.pixelColor(dotAt + 3, 8), QColor(Qt::white));
        QVERIFY(anyInk(full, micAt, micAt + 13, red));
        QVERIFY(!anyInk(full, micAt, micAt + 13, white));
        QVERIFY(anyInk(full, countAt, full.width(), white));

        // At twice the size the microphone fills its place, not a corner of it.
        const QImage idle = StatusController::image(0, 0, voice(VoiceState::Kind::idle), 2);
        // Positions double at scale 2. With a mark 20 wide the microphone starts at pixel 50 and
        // is 26 wide, so its centre is at 63.
        const int micCentre = 2 * (base + 5) + 13;
        QVERIFY(anyInk(idle, micCentre - 2, micCentre + 2, white));
        QVERIFY(!anyInk(idle, 0, idle.width(), red));
    }

    void imageParts_data()
    {
        // extraWidth is what the parts add to the mark, each with its own gap. A voice that is off
        // still gets a microphone; only a missing one leaves it out.
        QTest::addColumn<int>("waiting");
        QTest::addColumn<int>("working");
        QTest::addColumn<VoiceState>("state");
        QTest::addColumn<int>("extraWidth");
        QTest::newRow("idle microphone") << 0 << 0 << voice(VoiceState::Kind::idle) << 5 + 13;
        QTest::newRow("voice off") << 0 << 0 << voice(VoiceState::Kind::off) << 5 + 13;
        QTest::newRow("dot only") << 0 << 2 << voice(VoiceState::Kind::missing) << 5 + 6;
        QTest::newRow("count only") << 12 << 0 << voice(VoiceState::Kind::missing) << 5 + countWidth(12);
    }
    void imageParts()
    {
        QFETCH(int, waiting);
        QFETCH(int, working);
        QFETCH(VoiceState, state);
        QFETCH(int, extraWidth);
        const int base = int(Brand::statusImage().deviceIndependentSize().width());
        const QImage image = StatusController::image(waiting, working, state, 2);
        // The scale changes the pixels, not the layout: a mark 20 wide with an idle microphone
        // measures 38 by 16 and holds 76 by 32 pixels.
        QCOMPARE(image.deviceIndependentSize(), QSizeF(base + extraWidth, 16));
        QCOMPARE(image.size(), QSize(2 * (base + extraWidth), 32));
    }

    void lightBarDrawsBlack()
    {
        // The last argument turns the dot from white to black; its place stays the same.
        const QImage image = StatusController::image(0, 1, voice(VoiceState::Kind::missing), 1, false);
        const int base = int(Brand::statusImage().deviceIndependentSize().width());
        QCOMPARE(image.pixelColor(base + 5 + 3, 8), QColor(Qt::black));
    }

    // The tray, the launcher count and the widget follow the key, not every tick.
    void tickAppliesOnlyWhenTheKeyChanges()
    {
        AppIdentity::markAsApp();
        // The lambdas hold references to current and inputs, and the controller holds a pointer to
        // the feed. Declared in this order, each is destroyed after those that use it.
        StatusFacts current;
        WidgetFeed::Inputs inputs;
        WidgetFeed feed([&] { return inputs; });
        StatusController controller([&] { return current; }, &feed, nullptr);
        QCOMPARE(StatusController::shared(), &controller);
        // Must listen before start(), which applies the first facts before it returns.
        QSignalSpy applied(&controller, &StatusController::applied);

        controller.start();
        QCOMPARE(applied.count(), 1); // the first tick applies, also for 0|0|missing
        QCOMPARE(controller.shown(), QStringLiteral("0|0|missing"));
        QVERIFY(QFileInfo::exists(WidgetFeed::file()));
        const QDateTime written = QFileInfo(WidgetFeed::file()).lastModified();

        inputs.claude = 40; // a limit alone does not change the key
        for (int tick = 0; tick < 3; ++tick)
            controller.update();
        QCOMPARE(applied.count(), 1);
        // The feed already holds the new limit in memory, while the file keeps the time of its
        // first write.
        QCOMPARE(feed.snapshot().claude, 40.0);
        QCOMPARE(QFileInfo(WidgetFeed::file()).lastModified(), written);

        current.voice = voice(VoiceState::Kind::problem, "Kein Mikrofon");
        controller.update();
        QCOMPARE(applied.count(), 2);
        // The signal carries the applied facts as its first argument.
        QCOMPARE(applied.last().first().value<StatusFacts>().toolTip(), QStringLiteral("NB VOICE: Kein Mikrofon"));
        QCOMPARE(writtenSnapshot().claude, 40.0); // the changed key wrote the whole snapshot

        current.voice = voice(VoiceState::Kind::problem, "Modell fehlt"); // only the text differs
        // The wait runs the event loop, without which the controller's timer could not fire.
        QTRY_COMPARE_WITH_TIMEOUT(applied.count(), 3, 5000); // reached by the timer itself
    }
};

NUBRIK_TEST(StatusTests);
#include "StatusTests.moc"
