/*
 * Clicks and types into the approval cards of an open notch, checking that cards survive changes
 * around them and that the panel is the active window only while a reason is being typed. Requests
 * are held through ask(), whose lists show what was sent back. Once the cards exist and before the
 * first click, clockCards() makes them read the member `now`, so countdown and press guard do not
 * depend on the speed of the test.
 */
#include "HeldRequests.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/views/PulseClock.h"
#include "notch/NotchModel.h"
#include "notch/views/ExpandedNotch.h"
#include "notch/views/NotchPanel.h"
#include "projects/ProjectStore.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace HeldRequests;

namespace {
// Searches the host afresh on each call, so comparing its result with an earlier pointer shows
// whether a card was kept or rebuilt. Null when the session has no card.
ApprovalCard* cardOf(const QWidget& host, const QString& session)
{
    for (ApprovalCard* card : host.findChildren<ApprovalCard*>())
        if (card->approval().sessionID == session)
            return card;
    return nullptr;
}

QString countdown(const ApprovalCard& card)
{
    return card.findChild<QLabel*>(QStringLiteral("countdown"))->text();
}
}

// Answering from the open notch while several agents work: every card keeps what the user is
// doing, and the keyboard is only borrowed for typing a reason.
class NotchAnswerTests : public QObject {
    Q_OBJECT
    QDateTime now;

    // Both cards read `now`, set to 34.6 s after the requests came, past their press guard.
    void clockCards(const QWidget& host)
    {
        const QList<ApprovalCard*> cards = host.findChildren<ApprovalCard*>();
        QVERIFY(!cards.isEmpty());
        now = cards.first()->approval().created.addMSecs(33600);
        for (ApprovalCard* card : cards)
            card->setClock([this] { return now; });
        // The cards read this member through their callback, so one step moves them all: 33.6 s
        // when the clock is set, 34.6 s from here on.
        now = now.addSecs(1);
    }

private slots:
    void init()
    {
        TestEnv::freshHome();
        ProjectStore::shared().reload();
        PulseClock::setAnimated(false);
    }

    void cardsOutlastTheStoreAndTheOtherAnswer()
    {
        StoreKit kit;
        const auto first = ask(kit, "a", "/home/u/kunde-a");
        const auto second = ask(kit, "b", "/home/u/kunde-b");
        NotchModel model;
        model.setExpandedHeight(600);
        model.setExpanded(true);
        ExpandedNotch panel(*kit.store, model);
        panel.resize(580, 600);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        clockCards(panel);
        // A QPointer turns null when its card is deleted. That is how the test sees the answered
        // card go and the other one stay.
        const QPointer<ApprovalCard> answered = cardOf(panel, "a");
        const QPointer<ApprovalCard> kept = cardOf(panel, "b");
        QVERIFY(answered && kept);
        // Typed before the other agents' events and the other answer, so both have a chance to
        // disturb the open row and its text.
        typeReason(*kept, QStringLiteral("Erst die Tests"));

        otherSessionsWork(kit, 12);
        QTest::mouseClick(button(*answered, "allow"), Qt::LeftButton);
        QCOMPARE(first->size(), 1);
        QTRY_VERIFY(!answered);

        QVERIFY(kept);
        // The same object, not merely a card for the same session: a rebuilt one would have lost
        // the text and the open row.
        QCOMPARE(cardOf(panel, "b"), kept.data());
        QCOMPARE(reason(*kept)->text(), QStringLiteral("Erst die Tests"));
        QVERIFY(reason(*kept)->isVisible());
        QCOMPARE(countdown(*kept), QStringLiteral("85s"));
        // The press guard still counts from when the card first appeared.
        QTest::keyClick(reason(*kept), Qt::Key_Return);
        QCOMPARE(second->size(), 1);
        QVERIFY(second->first().contains(QStringLiteral("Erst die Tests")));
    }

    // Three ways to finish with the field, each of which must hand the keyboard back to the window
    // that had it.
    void onlyTheReasonFieldBorrowsTheKeyboard_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("answer sent") << "answer";
        QTest::newRow("field left") << "tab";
        QTest::newRow("panel folds") << "fold";
    }
    void onlyTheReasonFieldBorrowsTheKeyboard()
    {
        QFETCH(QString, end);
        StoreKit kit;
        const auto first = ask(kit, "a", "/home/u/kunde-a");
        const auto second = ask(kit, "b", "/home/u/kunde-b");
        ShownPanel shown(*kit.store, 600);
        NotchPanel& panel = *shown.panel;
        shown.model.setExpanded(true);
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Another window to hold the keyboard. It starts at y = 650, below the 600-pixel panel,
        // and is activated after the panel has opened.
        QWidget terminal;
        terminal.setWindowTitle(QStringLiteral("xterm"));
        terminal.setGeometry(0, 650, 300, 200);
        terminal.show();
        terminal.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&terminal));
        clockCards(panel);

        QTest::mouseClick(button(*cardOf(panel, "a"), "allow"), Qt::LeftButton);
        QCOMPARE(first->size(), 1);
        QTest::mouseClick(button(*cardOf(panel, "b"), "deny"), Qt::LeftButton);
        // Lets a pending change of the active window come through first; without it the two checks
        // could pass too early. Neither allowing nor opening the reason row may take the keyboard.
        QCoreApplication::processEvents();
        QVERIFY(terminal.isActiveWindow());
        QVERIFY(!panel.isActiveWindow());

        ApprovalCard* card = cardOf(panel, "b");
        // Clicking into the field is what makes the panel active. The window system may take a
        // moment, hence the waiting check before typing.
        QTest::mouseClick(reason(*card), Qt::LeftButton);
        QTRY_VERIFY(panel.isActiveWindow());
        QTest::keyClicks(reason(*card), QStringLiteral("Nein"));
        if (end == QLatin1String("answer")) {
            QTest::keyClick(reason(*card), Qt::Key_Return);
            QCOMPARE(second->size(), 1);
        } else if (end == QLatin1String("tab")) {
            QTest::keyClick(reason(*card), Qt::Key_Tab);
        } else {
            // Folds the panel with the reason typed but not sent.
            shown.model.setExpanded(false);
        }
        QTRY_VERIFY(terminal.isActiveWindow());
        QVERIFY(!panel.isActiveWindow());
    }
};

NUBRIK_TEST(NotchAnswerTests);
#include "NotchAnswerTests.moc"
