/*
 * Checks the question asked before quitting, which depends on two counts: the active runs and how
 * many of them belong to a task. The table pairs the counts with the expected German wording, and
 * one test compares all four texts of the question with it.
 */
#include "TestRegistry.h"
#include "app/QuitGuard.h"

#include <QTest>

class QuitGuardTests : public QObject {
    Q_OBJECT
private slots:
    void asksOnlyWhileRunsAreActive_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("withTask");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("after");
        // An empty message marks a row in which no question may come at all.
        QTest::newRow("none") << 0 << 0 << QString() << QString();
        QTest::newRow("one task") << 1 << 1 << "Ein Agent arbeitet noch"
                                  << "Die Aufgabe liegt danach wieder unter „Bereit“.";
        QTest::newRow("three tasks") << 3 << 3 << "3 Agenten arbeiten noch"
                                     << "Die Aufgaben liegen danach wieder unter „Bereit“.";
        // A run from "Neue Sitzung" has no task to go back anywhere.
        QTest::newRow("one without task") << 1 << 0 << "Ein Agent arbeitet noch"
                                          << "Der Lauf steht danach als „Gestoppt“ im „Agenten-Verlauf“.";
        // Number and kind vary separately: two runs without a task need the plural in the message
        // and in the sentence about the history.
        QTest::newRow("two without task") << 2 << 0 << "2 Agenten arbeiten noch"
                                          << "Die Läufe stehen danach als „Gestoppt“ im „Agenten-Verlauf“.";
        // One of the two runs has a task, so neither single sentence fits and the detail must name
        // both outcomes.
        QTest::newRow("mixed") << 2 << 1 << "2 Agenten arbeiten noch"
                               << "Aufgaben liegen danach wieder unter „Bereit“, Läufe ohne Aufgabe stehen als "
                                  "„Gestoppt“ im „Agenten-Verlauf“.";
    }
    void asksOnlyWhileRunsAreActive()
    {
        QFETCH(int, active);
        QFETCH(int, withTask);
        QFETCH(QString, message);
        QFETCH(QString, after);
        const auto question = QuitGuard::question(active, withTask);
        QCOMPARE(question.has_value(), !message.isEmpty());
        // The comparison above has passed, so this row expects no question; reading the empty
        // optional below would be undefined.
        if (!question)
            return;
        QCOMPARE(question->message, message);
        QCOMPARE(question->detail, QStringLiteral("Beim Beenden bricht die Arbeit ab. ") + after);
        QCOMPARE(question->keepButton, QStringLiteral("Weiterarbeiten lassen"));
        QCOMPARE(question->quitButton, QStringLiteral("Trotzdem beenden"));
    }
};

NUBRIK_TEST(QuitGuardTests);
#include "QuitGuardTests.moc"
