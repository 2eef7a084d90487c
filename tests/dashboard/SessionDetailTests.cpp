/*
 * Tests the session detail page from its parts up to the whole: the tile values and action rules
 * worked out from an AgentSession and the Store, the event list with its filter, and then the live
 * page under mouse clicks. Status reports and hook events enter through the Store, and the page
 * redraws from there while it must keep the widgets a user is busy with. Tests that change the
 * review tool's path, the clipboard hook or the environment put them back through a scope guard,
 * which also runs when a check fails early.
 */
#include "../notch/HeldRequests.h"
#include "FakeAgents.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/Karvex.h"
#include "dashboard/SessionDetailModel.h"
#include "dashboard/SessionEventFilter.h"
#include "dashboard/SessionEventList.h"
#include "dashboard/views/SessionDetail.h"
#include "ui/views/Stat.h"
#include "agents/AgentSession.h"
#include "platform/Clipboard.h"
#include "platform/Tmux.h"
#include "sessions/Store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using SessionDetailModel::Tile;

namespace {
// Adds the path that marks the object as a status report, so the rows can hold just the fields
// that matter. The reply is ignored.
void report(Store& store, const QByteArray& json)
{
    QJsonObject object = QJsonDocument::fromJson(json).object();
    object.insert(QStringLiteral("_path"), QStringLiteral("/status"));
    store.handle(object, [](const QString&) {});
}

// Reads the display text of the first column from top to bottom, so it works for the plain list
// and for the filtered one.
QStringList titles(const QAbstractItemModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(model.index(row, 0).data().toString());
    return out;
}
}

class SessionDetailTests : public QObject {
    Q_OBJECT
private slots:
    void tilesFallBackToDashAndLeaveOutCostForCodex_data()
    {
        // The agent travels as an int and is cast back in the test.
        QTest::addColumn<int>("agent");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QStringList>("values");
        // The values stand in tile order: model, context, cost, tool count, permission mode. The
        // start time is left out because it is checked on its own. Without any report only the
        // tool count, kept by the session itself, is known.
        QTest::newRow("claude unknown") << int(Agent::claude) << QByteArray()
                                        << QStringList{"–", "–", "–", "3", "–"};
        // The context drops its fraction, 42.9 to 42. The cost shows two places: 1.005 is stored
        // as a binary number slightly below that, so it becomes $1.00 and not $1.01.
        QTest::newRow("claude known")
            << int(Agent::claude)
            << QByteArray(R"({"session_id":"s1","model":{"display_name":"Opus 4"},)"
                          R"("context_window":{"used_percentage":42.9},"cost":{"total_cost_usd":1.005}})")
            << QStringList{"Opus 4", "42 %", "$1.00", "3", "plan"};
        // One value fewer than for Claude: the cost tile is absent, not shown as a dash.
        QTest::newRow("codex") << int(Agent::codex)
                               << QByteArray(R"({"session_id":"s1","context_window":{"used_percentage":7}})")
                               << QStringList{"–", "7 %", "3", "–"};
    }

    void tilesFallBackToDashAndLeaveOutCostForCodex()
    {
        QFETCH(int, agent);
        QFETCH(QByteArray, status);
        QFETCH(QStringList, values);
        Store store;
        // An empty report is not sent at all, so the store knows nothing about the session.
        if (!status.isEmpty())
            report(store, status);
        // The id equals the session_id in the reports; that is how the tiles find their values in
        // the store.
        AgentSession session(QStringLiteral("s1"), QStringLiteral("/tmp/shop"), Agent(agent));
        session.toolCount = 3;
        if (values.contains(QStringLiteral("plan")))
            session.permissionMode = QStringLiteral("plan");
        const QList<Tile> tiles = SessionDetailModel::tiles(session, store);
        QStringList shown;
        // Leaves out the last tile, whose value depends on the time of the test run.
        for (const Tile& tile : tiles.first(tiles.size() - 1))
            shown.append(tile.value);
        QCOMPARE(shown, values);
        QCOMPARE(tiles.last().title, QStringLiteral("Seit"));
        QCOMPARE(tiles.last().value, session.started.toLocalTime().toString(QStringLiteral("HH:mm")));
        // The five or four values of the rows plus the start time.
        QCOMPARE(tiles.size(), Agent(agent) == Agent::claude ? 6 : 5);
    }

    void actionsFollowAgentTerminalAndState()
    {
        AgentSession claude(QStringLiteral("abc-1_2"), QStringLiteral("/tmp/a"), Agent::claude);
        // Without a terminal device there is nothing to go to.
        QVERIFY(!SessionDetailModel::offersTerminal(claude));
        claude.tty = QStringLiteral("/dev/pts/3");
        QVERIFY(SessionDetailModel::offersTerminal(claude));
        // Ending the session withdraws the terminal although its device is still set, while resume
        // and replay are offered.
        claude.state = SessionState::ended;
        QVERIFY(!SessionDetailModel::offersTerminal(claude));
        QVERIFY(SessionDetailModel::canResume(claude));
        QVERIFY(SessionDetailModel::offersReplay(claude));
        QVERIFY(!SessionDetailModel::offersTranscript(claude));
        // Setting the path is enough for the offer; the test creates no such file.
        claude.transcriptPath = QStringLiteral("/tmp/a.jsonl");
        QVERIFY(SessionDetailModel::offersTranscript(claude));

        // This session differs in its agent and in its id, which holds blanks and shell
        // characters. Neither resume nor replay is offered for it.
        AgentSession codex(QStringLiteral("x; rm -rf ~"), QStringLiteral("/tmp/b"), Agent::codex);
        QVERIFY(!SessionDetailModel::canResume(codex));
        QVERIFY(!SessionDetailModel::offersReplay(codex));

        // The argument is the agent handing over, so the label names the other one.
        QCOMPARE(SessionDetailModel::handoffLabel(Agent::claude), QStringLiteral("An Codex übergeben"));
        QCOMPARE(SessionDetailModel::handoffToolTip(Agent::claude),
                 QStringLiteral("Schreibt .nb/HANDOFF.md und startet Codex im selben Ordner"));
        QCOMPARE(SessionDetailModel::handoffLabel(Agent::codex), QStringLiteral("An Claude übergeben"));
        QCOMPARE(SessionDetailModel::handoffToolTip(Agent::codex),
                 QStringLiteral("Schreibt .nb/HANDOFF.md und startet Claude Code im selben Ordner"));
    }

    void filterSearchesTitleAndDetail_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("kept");
        // The newest event stands first, the reverse of the order in which the test logs them.
        QTest::newRow("empty") << QString() << QStringList{"Stop", "Read", "Bash"};
        // Case is ignored in title and detail: the first hit is "ls | BASH", the detail of Read,
        // the second is the title Bash.
        QTest::newRow("lower case") << QStringLiteral("bash") << QStringList{"Read", "Bash"};
        QTest::newRow("blank keeps all") << QStringLiteral(" ") << QStringList{"Stop", "Read", "Bash"};
        // Title and detail are searched as one text joined by a blank, so "read ls" is found in
        // "Read ls | BASH" though neither part holds it alone.
        QTest::newRow("across the blank") << QStringLiteral("read ls") << QStringList{"Read"};
        QTest::newRow("none") << QStringLiteral("zzz") << QStringList{};
    }

    void filterSearchesTitleAndDetail()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, kept);
        AgentSession session(QStringLiteral("s"), QStringLiteral("/tmp/a"), Agent::claude);
        session.log(QStringLiteral("PreToolUse"), QStringLiteral("Bash"));
        session.log(QStringLiteral("PreToolUse"), QStringLiteral("Read"), QStringLiteral("ls | BASH"));
        session.log(QStringLiteral("Stop"), QStringLiteral("Stop"), QString());
        SessionEventList list(&session);
        SessionEventFilter filtered;
        filtered.setSourceModel(&list);
        filtered.setText(filter);
        QCOMPARE(titles(filtered), kept);
    }

    void newEventsArriveAtTheTopAndDroppedOnesLeave()
    {
        AgentSession session(QStringLiteral("s"), QStringLiteral("/tmp/a"), Agent::claude);
        // Fills the log to its limit, so that each further event pushes out the oldest one.
        for (int i = 1; i <= AgentSession::kMaxEvents; ++i)
            session.log(QStringLiteral("Stop"), QStringLiteral("e%1").arg(i));
        SessionEventList list(&session);
        int inserted = 0;
        int removed = 0;
        // Counts rows over all signals, so it does not matter whether two events arrive as one
        // range or as two. New rows have to start at row 0.
        connect(&list, &QAbstractItemModel::rowsInserted, this, [&](auto, int first, int last) {
            QCOMPARE(first, 0);
            inserted += last - first + 1;
        });
        connect(&list, &QAbstractItemModel::rowsRemoved, this, [&](auto, int first, int last) {
            removed += last - first + 1;
        });
        // A reset would make an attached view drop its selection and place, so the list has to
        // report single changes.
        connect(&list, &QAbstractItemModel::modelReset, this, [] { QFAIL("no reset expected"); });
        session.log(QStringLiteral("Stop"), QStringLiteral("e501"));
        session.log(QStringLiteral("Stop"), QStringLiteral("e502"));
        // Two events were logged since the list was built, and one sync has to catch up with both:
        // two rows in at the top, two out at the bottom.
        list.sync();
        QCOMPARE(inserted, 2);
        QCOMPARE(removed, 2);
        QCOMPARE(list.rowCount(), int(AgentSession::kMaxEvents));
        QCOMPARE(list.index(0).data().toString(), QStringLiteral("e502"));
        // The log held e1 to e500; with e501 and e502 added, e1 and e2 are gone and e3 is the
        // oldest.
        QCOMPARE(list.index(list.rowCount() - 1).data().toString(), QStringLiteral("e3"));
        // Eight characters, the length of a time such as 09:05:07.
        QCOMPARE(list.index(0).data(SessionEventList::TimeRole).toString().size(), 8);
    }

    // Without the optional review tool "Wiedergabe" could only fail unseen: it is off and says why.
    void replayNeedsTheReviewTool()
    {
        TestEnv::freshHome();
        Store store;
        AgentSession session(QStringLiteral("s1"), QStringLiteral("/tmp/shop"), Agent::claude);
        const QString before = Karvex::shared().path();
        // The path belongs to a shared object, so it is put back on every way out of this test.
        const auto restore = qScopeGuard([before] { Karvex::shared().setPath(before); });
        // Searches by label at each call and gives nullptr when the page has no such button, hence
        // the null check before the first use.
        const auto replayButton = [](const SessionDetail& page) -> QPushButton* {
            for (QPushButton* button : page.header()->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("Wiedergabe"))
                    return button;
            return nullptr;
        };

        Karvex::shared().setPath(TestEnv::home() + "/missing/karvex");
        // Built after the path was set to a file that does not exist, so the page starts without
        // the tool.
        SessionDetail without(session, store);
        QVERIFY(replayButton(without) && !replayButton(without)->isEnabled());
        QCOMPARE(replayButton(without)->toolTip(), SessionDetailModel::replayToolTip(false));
        QVERIFY(replayButton(without)->toolTip().contains("optional"));

        Karvex::shared().setPath(TestEnv::fixture("bin/karvex"));
        SessionDetail with(session, store);
        QVERIFY(replayButton(with)->isEnabled());
    }

    void pageShowsTilesActionsAndGrowsItsLogAtTheTop()
    {
        Store store;
        AgentSession session(QStringLiteral("s1"), QStringLiteral("/tmp/shop"), Agent::codex);
        session.log(QStringLiteral("PreToolUse"), QStringLiteral("Bash"), QStringLiteral("ls"));
        SessionDetail page(session, store);
        // The four values of a Codex session plus its start time.
        QCOMPARE(page.header()->findChildren<Stat*>().size(), 5);
        QStringList buttons;
        for (const QPushButton* button : page.header()->findChildren<QPushButton*>())
            buttons.append(button->text());
        // A Codex session with no terminal device and no transcript path: handing over remains,
        // while replay, transcript and terminal are not offered.
        QVERIFY(buttons.contains(QStringLiteral("An Claude übergeben")));
        QVERIFY(!buttons.contains(QStringLiteral("Wiedergabe")));
        QVERIFY(!buttons.contains(QStringLiteral("Protokoll")));
        QVERIFY(!buttons.contains(QStringLiteral("Zum Terminal")));
        // Logged after the page was built and without a call to sync, so the page has to notice it
        // by itself; the next line allows it 10 s.
        session.log(QStringLiteral("Stop"), QStringLiteral("Fertig"));
        QTRY_COMPARE_WITH_TIMEOUT(page.eventView()->model()->index(0, 0).data().toString(), QStringLiteral("Fertig"), 10000);
        // Typing in the field narrows the same model the view shows: "Fertig" goes and the Bash
        // event stays.
        page.filterField()->setText(QStringLiteral("bash"));
        QCOMPARE(titles(*page.eventView()->model()), QStringList{QStringLiteral("Bash")});
    }

    // With another agent at work the page's facts redraw over and over; the card under them
    // keeps its reason, its countdown and its press guard, so one press answers.
    void aShownRequestOutlastsTheOtherSessions()
    {
        StoreKit kit;
        const auto replies = HeldRequests::ask(kit, "a", "/home/u/kunde-a");
        // A fixed time 33.6 s after the request was made. It is declared before the page, so it
        // outlives the card whose clock refers to it.
        QDateTime now = kit.store->approvals().first().created.addMSecs(33600);
        SessionDetail page(*kit.session("a"), *kit.store);
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // A QPointer turns null when its object is deleted, so the later comparison fails if the
        // card was replaced, even by one that looks the same.
        const QPointer<ApprovalCard> card = page.findChild<ApprovalCard*>();
        QVERIFY(card);
        card->setClock([&now] { return now; });
        // The clock reads the variable by reference, so this moves the card's time on without
        // waiting. 34.6 s have now passed; of 120 s that leaves 85.4, shown as 85s.
        now = now.addSecs(1);
        HeldRequests::typeReason(*card, QStringLiteral("Erst die Tests"));

        HeldRequests::otherSessionsWork(kit, 12);
        QCOMPARE(page.findChild<ApprovalCard*>(), card.data());
        QCOMPARE(HeldRequests::reason(*card)->text(), QStringLiteral("Erst die Tests"));
        QVERIFY(HeldRequests::reason(*card)->isVisible());
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("countdown"))->text(), QStringLiteral("85s"));
        // Redrawn facts stand in place at once: no turn of the event loop shows the page without them.
        emit kit.store->changed();
        const QList<Stat*> tiles = page.header()->findChildren<Stat*>();
        // Five values and the start time, the number a Claude session has.
        QCOMPARE(tiles.size(), 6);
        for (const Stat* tile : tiles)
            QVERIFY(tile->isVisible() && tile->width() > 0);
        // A single press has to be enough after all the redraws, and it has to produce exactly one
        // answer.
        QTest::mouseClick(HeldRequests::button(*card, "allow"), Qt::LeftButton);
        QCOMPARE(replies->size(), 1);
        QVERIFY(replies->first().contains(QStringLiteral("allow")));
    }

    // Another agent posts events while the user clicks: the press and the release of each
    // action reach the same button, so every click lands; the row is made anew only when the
    // set of actions changes.
    void everyActionTakesItsClickWhileAnotherSessionWorks()
    {
        TestEnv::useFakeTools();
        FakeLoginShell loginShell;
        loginShell.usePath({loginShell.folderWith({"claude", "codex"})});
        const QString opened = TestEnv::home() + "/opened.log";
        const QString resumed = TestEnv::home() + "/resumed.args";
        // Both files collect what the clicks set off outside the page: the first what was opened,
        // the second the arguments of the resumed agent.
        qputenv("NUBRIK_OPEN_LOG", QFile::encodeName(opened));
        qputenv("NUBRIK_FAKE_ARGS_FILE", QFile::encodeName(resumed));
        QStringList copied;
        // Catches the copied text instead of passing it to the desktop. The list is declared
        // before the guard, so the guard clears this hook while the list still exists.
        Clipboard::upcalls().setText = [&copied](const QString& text) { copied.append(text); };
        const QString before = Karvex::shared().path();
        const auto restore = qScopeGuard([before] {
            Karvex::shared().setPath(before);
            Clipboard::upcalls() = {};
            Tmux::killServer();
            qunsetenv("NUBRIK_OPEN_LOG");
            qunsetenv("NUBRIK_FAKE_ARGS_FILE");
        });
        Karvex::shared().setPath(TestEnv::fixture("bin/karvex"));
        StoreKit kit;
        const QString id = QStringLiteral("0b6f1d2e-3c4a-4e5f-8a9b-1c2d3e4f5a6b");
        const QString folder = TestEnv::home() + "/kunde-a";
        QVERIFY(QDir().mkpath(folder));
        // Folder, terminal device and transcript path are all given, so that no action is missing
        // from the row or switched off.
        kit.event(id, "SessionStart", {{"cwd", folder}, {"_tty", "pts/4"}, {"transcript_path", folder + "/a.jsonl"}});
        SessionDetail page(*kit.session(id), *kit.store);
        page.resize(1100, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        // Counts by label, so the check for one click each also needs the seven labels to differ.
        QHash<QString, int> clicks;
        const QList<QPushButton*> buttons = page.header()->findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 7);
        for (QPushButton* button : buttons) {
            QVERIFY2(button->isEnabled(), qPrintable(button->text()));
            connect(button, &QPushButton::clicked, this, [&clicks, button] { ++clicks[button->text()]; });
        }
        for (QPushButton* button : buttons) {
            // Qt reports a click only when press and release reach the same button. Other sessions
            // post events between the two, so a row rebuilt on each change would lose the click.
            QTest::mousePress(button, Qt::LeftButton);
            HeldRequests::otherSessionsWork(kit, 3);
            QTest::mouseRelease(button, Qt::LeftButton);
        }
        for (const QPushButton* button : buttons)
            QCOMPARE(clicks.value(button->text()), 1);
        // The same objects in the same order: the other sessions' events replaced none of them.
        QCOMPARE(page.header()->findChildren<QPushButton*>(), buttons);
        // What each click did: the folder shown twice (itself, and the one holding the
        // transcript), the replay opened, the id copied, the session resumed in a window.
        QTRY_COMPARE_WITH_TIMEOUT(TestEnv::readText(opened).count('\n'), 3, 10000);
        QStringList lines = TestEnv::readText(opened).split('\n', Qt::SkipEmptyParts);
        // removeAll gives the number of lines it took out, so this both checks for two and leaves
        // only the replay's line for the next check.
        QCOMPARE(lines.removeAll(folder), 2);
        QVERIFY2(lines.size() == 1 && lines.first().startsWith("http://127.0.0.1:7317/") && lines.first().contains(id),
                 qPrintable(lines.join(' ')));
        QCOMPARE(copied, QStringList{id});
        // The agent runs in a process of its own, so its arguments arrive some time after the
        // click.
        QTRY_COMPARE_WITH_TIMEOUT(recordedArguments(resumed), (QStringList{"--resume", id}), 10000);
        QCOMPARE(recordedFolder(resumed), folder);

        kit.event(id, "SessionEnd", {{"cwd", folder}});
        // Ending the session changes the set of actions, so here the old first button has to
        // disappear.
        QTRY_VERIFY_WITH_TIMEOUT(!page.header()->findChildren<QPushButton*>().contains(buttons.first()), 10000);
        QStringList after;
        // Counts only visible buttons, since replaced ones could still hang in the widget tree
        // until they are deleted.
        for (const QPushButton* button : page.header()->findChildren<QPushButton*>())
            if (button->isVisible())
                after.append(button->text());
        QVERIFY(!after.contains(QStringLiteral("Zum Terminal")));
        QVERIFY(after.contains(QStringLiteral("Im Dateimanager")));
    }

    void eventKindsHaveTheirIcons()
    {
        // Only the icons are compared; the second kind is written in lower case, unlike the "Stop"
        // events logged above.
        QCOMPARE(SessionDetailModel::eventLook(QStringLiteral("Approval")).icon, QStringLiteral("hand.raised"));
        QCOMPARE(SessionDetailModel::eventLook(QStringLiteral("stop")).icon, QStringLiteral("circle.dashed"));
    }
};
NUBRIK_TEST(SessionDetailTests);
#include "SessionDetailTests.moc"
