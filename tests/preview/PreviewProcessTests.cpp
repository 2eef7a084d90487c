#include "TestEnv.h"
#include "TestRegistry.h"
#include "preview/PreviewProcess.h"
#include "preview/PreviewWebState.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {
constexpr int kTimeout = 10000;

// The window each web view got, the loads and spots that came, and why views failed.
struct Heard {
    QObject listening;
    QHash<int, quint32> windows;
    QList<int> loads;
    QList<QPair<int, QString>> spots;
    QHash<int, QString> failures;

    explicit Heard(PreviewProcess& process)
    {
        QObject::connect(&process, &PreviewProcess::window, &listening, [this](int web, quint32 id) { windows[web] = id; });
        QObject::connect(&process, &PreviewProcess::loaded, &listening, [this](int web) { loads << web; });
        QObject::connect(&process, &PreviewProcess::picked, &listening,
                         [this](int web, const QString& spot) { spots << qMakePair(web, spot); });
        QObject::connect(&process, &PreviewProcess::failed, &listening,
                         [this](int web, const QString& why) { failures[web] = why; });
    }
};
}

class PreviewProcessTests : public QObject {
    Q_OBJECT

    PreviewProcess& process = PreviewProcess::shared();
    std::unique_ptr<Heard> heard;

    int openShown(const QString& site)
    {
        const int web = process.open(site, 390);
        if (!QTest::qWaitFor([&] { return heard->windows.contains(web) || heard->failures.contains(web); }, kTimeout))
            qWarning("no answer for web view %d", web);
        return web;
    }

    void closeAllAndWait(const QList<int>& webs)
    {
        QSignalSpy ended(&process, &PreviewProcess::ended);
        PreviewProcess::setup().graceMs = 0;
        for (const int web : webs)
            process.close(web);
        QVERIFY(ended.wait(kTimeout));
        QCOMPARE(process.processId(), 0);
    }

private slots:
    void init()
    {
        TestEnv::freshHome();
        PreviewProcess::setup() = {TestEnv::fixture("bin/preview-process"), {}, PreviewProcess::kGraceMs};
        heard = std::make_unique<Heard>(process);
    }
    void cleanup()
    {
        heard.reset();
        PreviewProcess::setup() = {};
        // Every process of the test has ended before the next test starts its own.
        QTRY_VERIFY_WITH_TIMEOUT(process.findChildren<QProcess*>().isEmpty(), kTimeout);
    }

    // One process serves every web view and ends only once the last has gone and the grace
    // has passed; a view opened within the grace keeps it.
    void theProcessOutlivesOnlyItsLastWebView()
    {
        const int first = openShown(TestEnv::home() + "/eins");
        const int second = openShown(TestEnv::home() + "/zwei");
        const qint64 pid = process.processId();
        QVERIFY(pid > 0);
        QCOMPARE(heard->windows.value(first), quint32(4000 + first));
        QCOMPARE(heard->windows.value(second), quint32(4000 + second));

        process.close(first);
        process.close(second);
        // Within the grace: the same process answers.
        const int third = openShown(TestEnv::home() + "/drei");
        QVERIFY(heard->windows.contains(third));
        QCOMPARE(process.processId(), pid);
        process.follow(third, {"index.html", 1, false});
        QTRY_COMPARE_WITH_TIMEOUT(heard->loads, QList<int>{third}, kTimeout);

        closeAllAndWait({third});
        QVERIFY(heard->failures.isEmpty());
        // The next view starts a new process.
        const int fourth = openShown(TestEnv::home() + "/vier");
        QVERIFY(heard->windows.contains(fourth));
        QVERIFY(process.processId() != pid);
        closeAllAndWait({fourth});
    }

    // What the process says is taken only for open web views and with spots cut as the page's
    // own would be; a line that is no message ends the process like a crash.
    void whatTheProcessSaysIsChecked()
    {
        const int marking = openShown(TestEnv::home() + "/seite");
        const int closed = openShown(TestEnv::home() + "/andere");
        process.follow(closed, {"index.html", 1, true});
        process.close(closed);
        process.follow(marking, {"index.html", 1, true});
        QTRY_COMPARE_WITH_TIMEOUT(heard->spots.size(), 1, kTimeout);
        QCOMPARE(heard->spots.first().first, marking);
        QCOMPARE(heard->spots.first().second, QString(PreviewWebState::kPickLimit, 'x') + " …");
        QCOMPARE(heard->loads, QList<int>{marking});

        const int nonsense = process.open(TestEnv::home() + "/unsinn", 390);
        QTRY_COMPARE_WITH_TIMEOUT(heard->failures.size(), 2, kTimeout);
        QCOMPARE(heard->failures.value(marking), PreviewProcess::crashed);
        QCOMPARE(heard->failures.value(nonsense), PreviewProcess::crashed);
        QTRY_COMPARE_WITH_TIMEOUT(process.processId(), 0, kTimeout);
    }

    void aCrashFailsEveryOpenView()
    {
        const QString crash = TestEnv::home() + "/absturz";
        TestEnv::writeFile(crash, "");
        qputenv("FAKE_PREVIEW_CRASH", crash.toUtf8());
        const int one = openShown(TestEnv::home() + "/eins");
        const int two = openShown(TestEnv::home() + "/zwei");
        process.follow(one, {"index.html", 1, false});
        QTRY_COMPARE_WITH_TIMEOUT(heard->failures.size(), 2, kTimeout);
        qunsetenv("FAKE_PREVIEW_CRASH");
        QCOMPARE(heard->failures.value(one), PreviewProcess::crashed);
        QCOMPARE(heard->failures.value(two), PreviewProcess::crashed);
        QCOMPARE(process.processId(), 0);
        // A failed view is closed already: closing it again starts no grace and sends nothing.
        process.close(one);
        const int next = openShown(TestEnv::home() + "/drei");
        QVERIFY(heard->windows.contains(next));
        closeAllAndWait({next});
    }

    // The view says the program did not start, and why, not that it ended.
    void aProgramThatDoesNotStartFailsItsViews_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "fehlt" << false << "„%1“ fehlt";
        QTest::newRow("not executable") << "nur-text" << true << "„%1“ ist nicht ausführbar";
    }
    void aProgramThatDoesNotStartFailsItsViews()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QFETCH(QString, reason);
        const QString program = TestEnv::home() + "/" + name;
        if (exists)
            TestEnv::writeFile(program, "#!/bin/sh\n");
        PreviewProcess::setup().program = program;
        const int web = process.open(TestEnv::home() + "/seite", 390);
        QTRY_VERIFY_WITH_TIMEOUT(heard->failures.contains(web), kTimeout);
        QCOMPARE(heard->failures.value(web), "Die Vorschau ließ sich nicht starten: " + reason.arg(program)
                                                 + ". „Neu laden“ versucht es noch einmal.");
        QCOMPARE(process.processId(), 0);
    }
};

NUBRIK_TEST(PreviewProcessTests);
#include "PreviewProcessTests.moc"
