/*
 * Checks what the tray shows: the key and tool tip of StatusFacts, the icon StatusController
 * draws, and that a tick applies only a changed key. Pictures are judged by their pixels: the
 * helpers measure the height of a colour, look for it in a rectangle and compute its contrast with
 * the backing. The tick test feeds the controller and a WidgetFeed from local variables captured
 * by reference, so changing a variable is enough for the next update to see it.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "status/StatusController.h"
#include "widget/WidgetFeed.h"
#include "core/JsonReader.h"
#include "platform/AppIdentity.h"

#include <QFileInfo>
#include <QIcon>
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

// Relative luminance as the contrast rules of WCAG define it.
double luminance(const QColor& color)
{
    // Turns a gamma-coded sRGB channel from 0 to 1 into linear light, with a straight line near
    // black. The weights add up to 1, so black gives 0 and white 1.
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The order of the colours does not matter, as the lighter one is always divided by the darker.
// The result runs from 1 for equal colours to 21 for black and white: 1.05 / 0.05.
double contrast(const QColor& a, const QColor& b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The rows holding a pixel that `match` accepts: the height of what it draws.
int inkHeight(const QImage& image, const std::function<bool(QColor)>& match)
{
    // The start values lie the wrong way round, so an image without a match ends with bottom < top
    // and gives 0. Otherwise gaps count as well: matches in rows 3 and 9 alone give 7.
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (match(image.pixelColor(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom < top ? 0 : bottom - top + 1;
}

// QRect::bottom() and right() are the last row and column inside the rectangle, hence the <= in
// both loops. The area must lie within the image.
bool anyInk(const QImage& image, const QRect& area, const std::function<bool(QColor)>& match)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (match(image.pixelColor(x, y)))
                return true;
    return false;
}

// The three colour tests leave room for smoothed edges, yet no pixel passes two of them: white
// needs blue above 200, lime needs it below 120, and red needs little green.
bool white(QColor c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
}

bool lime(QColor c)
{
    return c.green() > 200 && c.red() > 150 && c.blue() < 120;
}

bool red(QColor c)
{
    return c.red() > 200 && c.green() < 120 && c.blue() < 120;
}

// A file that cannot be opened gives a default snapshot, so the caller's comparison reports the
// failure.
WidgetSnapshot writtenSnapshot()
{
    QFile file(WidgetFeed::file());
    return file.open(QIODevice::ReadOnly) ? WidgetSnapshot::fromJson(JsonReader::parseObject(file.readAll()))
                                          : WidgetSnapshot();
}

}

class StatusTests : public QObject {
    Q_OBJECT
private slots:
    // Once, before the first image is drawn, because the count in the icon is text.
    void initTestCase() { Brand::registerFonts(); }
    void init() { TestEnv::freshHome(); }
    // Runs after a failed test too, so the mark set by the tick test does not reach the next one.
    void cleanup() { AppIdentity::markAsApp(false); }

    void changeKeyAndToolTip_data()
    {
        QTest::addColumn<int>("waiting");
        QTest::addColumn<int>("working");
        QTest::addColumn<VoiceState>("state");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("toolTip");
        // The key always has its three parts, zeros included, while the tool tip leaves out what
        // is zero and the voice line when the app is missing. With nothing to say it is empty.
        QTest::newRow("quiet") << 0 << 0 << voice(VoiceState::Kind::missing) << "0|0|missing" << "";
        QTest::newRow("one waiting, idle")
            << 1 << 0 << voice(VoiceState::Kind::idle) << "1|0|idle" << "1 warten auf dich\nNB VOICE: Bereit";
        QTest::newRow("one run") << 0 << 1 << voice(VoiceState::Kind::missing) << "0|1|missing" << "1 Agent arbeitet";
        QTest::newRow("runs, voice off") << 3 << 2 << voice(VoiceState::Kind::off) << "3|2|off"
                                         << "3 warten auf dich\n2 Agenten arbeiten\nNB VOICE: Läuft nicht";
        // The text of the problem is part of the key, so a different problem of the same kind
        // counts as a change.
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
        // The model name appears in the tool tip only. As the key leaves it out, a new model alone
        // does not make a tick apply.
        const StatusFacts facts{0, 0, voice(VoiceState::Kind::idle), "large-v3"};
        QCOMPARE(facts.toolTip(), QStringLiteral("NB VOICE: Bereit · large-v3"));
        QCOMPARE(facts.changeKey(), QStringLiteral("0|0|idle"));
    }

    // Square at every size a tray uses, on an opaque dark backing: what is drawn on it stands out
    // from it, and so from a light or a dark panel behind. The count takes the mark's place and
    // stays large.
    void imageReadsAtTraySizes_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("waiting");
        // Four kinds of content at every size: the mark, one digit, two digits, and a number above
        // 99 that is drawn as "99+".
        for (int pixels : {16, 22, 24, 32})
            for (int waiting : {0, 3, 12, 250})
                QTest::addRow("%d px, %d waiting", pixels, waiting) << pixels << waiting;
    }
    void imageReadsAtTraySizes()
    {
        QFETCH(int, pixels);
        QFETCH(int, waiting);
        const QImage image = StatusController::image(waiting, 0, voice(VoiceState::Kind::missing), pixels);
        QCOMPARE(image.size(), QSize(pixels, pixels));
        // The middle of the top side, one pixel in, must show bare backing: the contrasts below
        // are measured against this colour.
        const QColor backing = image.pixelColor(pixels / 2, 1);
        // The middles of the four sides must be fully opaque. The corners are not asked for, which
        // leaves room for rounding.
        for (const QPoint& edge : {QPoint(pixels / 2, 1), QPoint(1, pixels / 2), QPoint(pixels - 2, pixels / 2),
                                   QPoint(pixels / 2, pixels - 2)})
            QCOMPARE(image.pixelColor(edge).alpha(), 255);
        // 7 to 1 is the stricter contrast level of WCAG for normal text.
        QVERIFY(contrast(backing, QColor(0xF2, 0xF2, 0xF2)) > 7);

        const auto ink = waiting > 0 ? lime : white;
        // A pixel counts only if it has the right colour and stands out by itself, so faint edge
        // pixels do not add to the height.
        const int height = inkHeight(image, [&](QColor c) { return ink(c) && contrast(c, backing) > 7; });
        // At 22 pixels a 3 needs 22 * 0.45 = 9.9, so ten rows; "99+" needs 5.5, so six, and the
        // mark 7.7, so eight.
        const double least = waiting == 0 ? 0.35 : waiting > 99 ? 0.25 : 0.45; // the mark is wide, "99+" wider
        QVERIFY2(height >= pixels * least,
                 qPrintable(QString("ink %1 of %2 rows").arg(height).arg(pixels)));
        QCOMPARE(anyInk(image, image.rect(), lime), waiting > 0); // the count, never the mark
    }

    void cornerDotsSayWorkAndRecording_data()
    {
        QTest::addColumn<int>("working");
        QTest::addColumn<VoiceState>("state");
        QTest::addColumn<bool>("workDot");
        QTest::addColumn<bool>("recordingDot");
        QTest::newRow("quiet") << 0 << voice(VoiceState::Kind::idle) << false << false;
        QTest::newRow("working") << 2 << voice(VoiceState::Kind::missing) << true << false;
        QTest::newRow("recording") << 0 << voice(VoiceState::Kind::recording) << false << true;
        QTest::newRow("both") << 1 << voice(VoiceState::Kind::recording) << true << true;
    }
    void cornerDotsSayWorkAndRecording()
    {
        QFETCH(int, working);
        QFETCH(VoiceState, state);
        QFETCH(bool, workDot);
        QFETCH(bool, recordingDot);
        for (int pixels : {16, 32}) {
            // With five waiting, the lime count replaces the white mark, so white in a corner can
            // only come from the dot for work.
            const QImage image = StatusController::image(5, working, state, pixels);
            // A 16 pixel image gives 4 and one of 32 gives 9. At 16 the right square covers
            // columns 11 to 14, leaving out the outermost one; the left covers 1 to 4.
            const int corner = pixels * 3 / 10;
            QCOMPARE(anyInk(image, QRect(pixels - corner - 1, 1, corner, corner), white), workDot);
            QCOMPARE(anyInk(image, QRect(1, 1, corner, corner), red), recordingDot);
        }
    }

    void iconCarriesEveryTraySize()
    {
        const QIcon icon = StatusController::icon(StatusFacts{2, 1, voice(VoiceState::Kind::missing), {}});
        for (int pixels : StatusController::kIconSizes)
            QVERIFY(icon.availableSizes().contains(QSize(pixels, pixels)));
        // QImage compares the format along with the pixels, so the pixmap is converted first.
        // Equality then shows that the icon holds the image drawn for 22 pixels, not a scaled one.
        QCOMPARE(icon.pixmap(QSize(22, 22)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 StatusController::image(2, 1, voice(VoiceState::Kind::missing), 22));
    }

    // The tray and the launcher count follow the key, not every tick; the widget follows every
    // change of its snapshot, and an unchanged one is not written again.
    void tickAppliesOnlyWhenTheKeyChanges()
    {
        AppIdentity::markAsApp();
        StatusFacts current;
        WidgetFeed::Inputs inputs;
        WidgetFeed feed([&] { return inputs; });
        // Declared after the facts and the feed it uses, so it is destroyed before them.
        StatusController controller([&] { return current; }, &feed, nullptr);
        QCOMPARE(StatusController::shared(), &controller);
        QSignalSpy applied(&controller, &StatusController::applied);

        controller.start();
        QCOMPARE(applied.count(), 1); // the first tick applies, also for 0|0|missing
        QCOMPARE(controller.shown(), QStringLiteral("0|0|missing"));
        QVERIFY(QFile::remove(WidgetFeed::file())); // written; gone now, so a rewrite would show

        // Nothing has changed, so three ticks must neither emit applied nor bring the deleted file
        // back.
        for (int tick = 0; tick < 3; ++tick)
            controller.update();
        QCOMPARE(applied.count(), 1);
        QVERIFY(!QFileInfo::exists(WidgetFeed::file()));

        inputs.claude = 40; // a limit alone leaves the key but reaches the widget
        controller.update();
        QCOMPARE(applied.count(), 1);
        // Read straight after update(), so the feed has to write within the tick. The tray stays
        // as it was, since the key holds no limits.
        QCOMPARE(writtenSnapshot().claude, 40.0);

        current.voice = voice(VoiceState::Kind::problem, "Kein Mikrofon");
        controller.update();
        QCOMPARE(applied.count(), 2);
        // The signal carries the facts it applied, so a listener need not ask for them again.
        QCOMPARE(applied.last().first().value<StatusFacts>().toolTip(), QStringLiteral("NB VOICE: Kein Mikrofon"));

        // No update() follows here. The key goes from "problem:Kein Mikrofon" to "problem:Modell
        // fehlt", and the tick set going by start() has five seconds to notice.
        current.voice = voice(VoiceState::Kind::problem, "Modell fehlt"); // only the text differs
        QTRY_COMPARE_WITH_TIMEOUT(applied.count(), 3, 5000); // reached by the timer itself
    }
};

NUBRIK_TEST(StatusTests);
#include "StatusTests.moc"
