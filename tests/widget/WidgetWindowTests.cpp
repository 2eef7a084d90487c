/*
 * Drives a real widget window with snapshots, some read from a file on disk, and with synthetic
 * mouse events, then checks the face it last painted, its geometry, its stored settings and the
 * links it asked to open. Links go to a recording callback instead of the system, so tests compare
 * the opened list. Each test gets a fresh home from init, builds its window through makeWindow and
 * loses it in cleanup. Painting follows a snapshot change with a delay, so checks on the painted
 * face poll until they match.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "widget/WidgetFeed.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/JsonWriter.h"
#include "widget/WidgetPlacement.h"
#include "widget/WidgetTimeline.h"
#include "widget/views/WidgetWindow.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {
// Upper limit for the polling checks; a check that matches early returns at once, so only a
// failing one takes the full ten seconds.
constexpr int kWaitMs = 10000;

// The waiting count is independent of the rows: withWaiting(5) still carries two rows. One has an
// app link and the other a web link, which lets the click test tell them apart.
WidgetSnapshot withWaiting(qint64 waiting)
{
    WidgetSnapshot s;
    s.waiting = waiting;
    s.rows = {{"Logo", "Shop", "nubrik2://project/0A1B2C3D-0000-4000-8000-00000000ABCD"},
              {"Startseite", "Shop", "https://example.com"}};
    return s;
}

// Writes the file the way the app does: a new file renamed over the old one.
void writeSnapshot(const WidgetSnapshot& snapshot)
{
    AppHome::ensureSupportDir();
    QVERIFY(AtomicFile::write(WidgetFeed::file(), JsonWriter::write(snapshot.toJson(), {false, true})));
}

// The result rows' areas as the window lays them out.
QList<WidgetPainter::Target> rowAreas(const WidgetFace& face)
{
    // Rendered once only to get an image of the right size to paint on; the second paint yields
    // the areas. The painter is declared after the image so that it is destroyed first.
    QImage image = WidgetPainter::render(face, 1);
    QPainter painter(&image);
    return WidgetPainter::paint(painter, face);
}

// Delivery is synchronous, so effects can be checked right after the call. The button is the one
// that changed, while held is the state afterwards: a move passes NoButton with the left button
// held, a release the reverse.
void send(QWidget& window, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, window.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

void click(QWidget& window, QPointF at)
{
    send(window, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send(window, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
}

// The widget window over a real snapshot file: reloading, clicks, dragging and its menu.
class WidgetWindowTests : public QObject {
    Q_OBJECT

    QList<QUrl> opened;
    // The window's callback captures this test object and appends to the list above.
    std::unique_ptr<WidgetWindow> window;

    void makeWindow(bool keepsPlace = true)
    {
        window = std::make_unique<WidgetWindow>(
            [this](const QUrl& link) {
                opened.append(link);
                return true;
            },
            keepsPlace);
        window->showInPlace();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

private slots:
    void init()
    {
        TestEnv::freshHome();
        opened.clear();
    }
    void cleanup() { window.reset(); }

    // The app replaces the file while the widget runs; a removed file shows the hint again.
    void redrawsWhenTheFileChanges_data()
    {
        QTest::addColumn<bool>("folderFirst");
        QTest::newRow("~/.nubrik2 there from the start") << true;
        QTest::newRow("~/.nubrik2 made later") << false;
    }
    void redrawsWhenTheFileChanges()
    {
        QFETCH(bool, folderFirst);
        if (folderFirst)
            writeSnapshot(withWaiting(1));
        makeWindow();
        WidgetTimeline timeline;
        // Connected before start so that the first load cannot be missed.
        connect(&timeline, &WidgetTimeline::loaded, window.get(), [&] { window->setSnapshot(timeline.current()); });
        timeline.start();
        // Without a file there is no headline, so the second data row expects an empty one and its
        // first write comes below.
        const QString first = folderFirst ? "1 warten auf dich" : QString();
        QTRY_COMPARE_WITH_TIMEOUT(window->paintedFace().headline, first, kWaitMs);

        writeSnapshot(withWaiting(5));
        QTRY_COMPARE_WITH_TIMEOUT(window->paintedFace().headline, QStringLiteral("5 warten auf dich"), kWaitMs);
        writeSnapshot(withWaiting(0));
        QTRY_COMPARE_WITH_TIMEOUT(window->paintedFace().headline, QStringLiteral("Nichts wartet auf dich"), kWaitMs);

        QVERIFY(QFile::remove(WidgetFeed::file()));
        QTRY_COMPARE_WITH_TIMEOUT(window->paintedFace().hint, std::optional<QString>("NUBRIK 2 einmal öffnen"), kWaitMs);
    }

    void clicksOpenTheRowOrTheInbox()
    {
        makeWindow();
        window->setSnapshot(withWaiting(2));
        QTRY_COMPARE_WITH_TIMEOUT(window->paintedFace().headline, QStringLiteral("2 warten auf dich"), kWaitMs);
        const auto rows = rowAreas(window->paintedFace());
        // Stops the test here on a mismatch, before the rows are indexed.
        QCOMPARE(rows.size(), 2);
        click(*window, rows[0].area.center());
        click(*window, rows[1].area.center()); // its https link is never opened
        click(*window, QPointF(20, 20));       // the head line
        QCOMPARE(opened, (QList<QUrl>{QUrl("nubrik2://project/0A1B2C3D-0000-4000-8000-00000000ABCD"),
                                      QUrl("nubrik2://inbox"), QUrl("nubrik2://inbox")}));

        window->setSnapshot(std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(window->paintedFace().hint.has_value(), kWaitMs);
        // The middle of the 364 by 170 medium window, away from the head line.
        click(*window, QPointF(182, 85));
        QCOMPARE(opened.last(), QUrl("nubrik2://inbox"));
    }

    // A press that moves further than the drag distance moves the widget and opens nothing.
    void dragMovesAndIsKept()
    {
        makeWindow();
        const QPoint start = window->pos();
        const QPointF at(40, 40);
        const int step = QApplication::startDragDistance();
        send(*window, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        // Exactly the drag distance still counts as a click; only a longer move starts a drag.
        send(*window, QEvent::MouseMove, at + QPointF(step, 0), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(window->pos(), start); // not yet a drag
        // Subtracting (60, -30) from (40, 40) gives (-20, 70), so the pointer travels 60 left and
        // 30 down, and the window must follow by the same amount.
        send(*window, QEvent::MouseMove, at - QPointF(60, -30), Qt::NoButton, Qt::LeftButton);
        send(*window, QEvent::MouseButtonRelease, at - QPointF(60, -30), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(window->pos(), start + QPoint(-60, 30));
        QVERIFY(opened.isEmpty());
        QCOMPARE(WidgetPlacement::savedPosition(), std::optional(start + QPoint(-60, 30)));
    }

    void menuChoosesTheSize()
    {
        makeWindow();
        QCOMPARE(window->size(), QSize(364, 170));
        auto menu = window->makeMenu();
        QStringList texts;
        QString checked;
        for (QAction* action : menu->actions()) {
            texts.append(action->isSeparator() ? "—" : action->text());
            if (action->isChecked())
                checked = action->text();
        }
        QCOMPARE(texts, (QStringList{"Klein", "Mittel", "Groß", "—", "NUBRIK öffnen", "Widget schließen"}));
        QCOMPARE(checked, QStringLiteral("Mittel"));

        QSignalSpy closing(window.get(), &WidgetWindow::closeRequested);
        // Indexes count the separator at 3: 2 is the large size, 4 opens the app and 5 closes. The
        // text comparison above guards this order.
        menu->actions()[2]->trigger();
        menu->actions()[4]->trigger();
        menu->actions()[5]->trigger();
        QCOMPARE(window->size(), QSize(364, 382));
        QCOMPARE(WidgetPlacement::savedSize(), WidgetSize::large);
        QCOMPARE(opened, QList<QUrl>{QUrl("nubrik2://")});
        QCOMPARE(closing.size(), 1);
    }

    // The preview shows the example and leaves the user's settings alone.
    void previewKeepsNothing()
    {
        makeWindow(false);
        window->setSnapshot(WidgetFace::sample());
        window->setWidgetSize(WidgetSize::small);
        QTRY_COMPARE_WITH_TIMEOUT(window->paintedFace().count, QStringLiteral("2"), kWaitMs);
        // Relies on the fresh home, since menuChoosesTheSize does store a size.
        QVERIFY(!Defaults::shared().stored(WidgetPlacement::kSize));
    }
};

// The class is declared in a source file, so its generated meta-object code has to be included
// below.
NUBRIK_TEST(WidgetWindowTests);
#include "WidgetWindowTests.moc"
