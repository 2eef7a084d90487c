/*
 * Raises SIGTERM and SIGINT in the test process itself and expects one quitRequested each, in that
 * order; without a living UnixSignals object the first raise would end the run.
 */
#include "TestRegistry.h"
#include "platform/UnixSignals.h"

#include <QSignalSpy>
#include <QTest>
#include <csignal>

class UnixSignalsTests : public QObject {
    Q_OBJECT
private slots:
    void terminationBecomesAQuitRequest()
    {
        UnixSignals signals_;
        QSignalSpy spy(&signals_, &UnixSignals::quitRequested);
        ::raise(SIGTERM);
        ::raise(SIGINT);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 5000);
        QCOMPARE(spy[0].first().toInt(), SIGTERM);
        QCOMPARE(spy[1].first().toInt(), SIGINT);
    }
};

NUBRIK_TEST(UnixSignalsTests);
#include "UnixSignalsTests.moc"
