#include "TestRegistry.h"
#include "app/QuitGuard.h"

#include <QTest>

class QuitGuardTests : public QObject {
    Q_OBJECT
private slots:
    void asksOnlyWhileRunsAreActive_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one") << 1 << "Ein Agent arbeitet noch";
        QTest::newRow("three") << 3 << "3 Agenten arbeiten noch";
    }
    void asksOnlyWhileRunsAreActive()
    {
        QFETCH(int, active);
        QFETCH(QString, message);
        const auto question = QuitGuard::question(active);
        QCOMPARE(question.has_value(), !message.isEmpty());
        if (!question)
            return;
        QCOMPARE(question->message, message);
        QCOMPARE(question->detail, QStringLiteral("Beim Beenden bricht die Arbeit ab. Die Aufgabe liegt danach wieder unter „Bereit“."));
        QCOMPARE(question->keepButton, QStringLiteral("Weiterarbeiten lassen"));
        QCOMPARE(question->quitButton, QStringLiteral("Trotzdem beenden"));
    }
};

NUBRIK_TEST(QuitGuardTests);
#include "QuitGuardTests.moc"
