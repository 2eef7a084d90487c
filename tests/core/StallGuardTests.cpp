#include "TestRegistry.h"
#include "core/StallGuard.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QTest>
#include <atomic>
#include <unistd.h>

namespace StallGuardTestsBlock {
QMutex lock;
QStringList reports;
std::atomic_bool reported{false};
QtMessageHandler previous = nullptr;

void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("Hauptthread steht"))) {
        QMutexLocker guard(&lock);
        reports.append(message);
        // A stall from before the hold (a slow flush on a loaded machine) is reported too.
        if (message.contains(QLatin1String("holdMainThread")))
            reported = true;
    }
    previous(type, context, message);
}

// Holds the main thread until the guard has reported it (at most 10 s). Not inlined and
// not file-local, so the stack sample can name it.
__attribute__((noinline)) void holdMainThread()
{
    const QDeadlineTimer limit(10000);
    while (!reported && !limit.hasExpired())
        ::usleep(5000);
}
}

class StallGuardTests : public QObject {
    Q_OBJECT
private slots:
    void stallIsLoggedWithTheFunctionItStandsIn()
    {
        using namespace StallGuardTestsBlock;
        StallGuard::install();
        previous = qInstallMessageHandler(record);
        // Let the event loop beat, so the hold starts a stall of its own.
        QTest::qWait(300);
        holdMainThread();
        qInstallMessageHandler(previous);
        QMutexLocker guard(&lock);
        QVERIFY2(reported, qPrintable(reports.join(QLatin1Char('\n'))));
    }

    void reportLine_data()
    {
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("line");
        QTest::newRow("frames innermost first") << QStringList{"usleep", "warte()"}
                                                << "Hauptthread steht seit 120 ms, in: usleep < warte()";
        QTest::newRow("no sample") << QStringList() << "Hauptthread steht seit 120 ms, in: (unbekannt)";
    }
    void reportLine()
    {
        QFETCH(QStringList, frames);
        QFETCH(QString, line);
        QCOMPARE(StallGuard::report(120, frames), line);
    }
};

NUBRIK_TEST(StallGuardTests);
#include "StallGuardTests.moc"
