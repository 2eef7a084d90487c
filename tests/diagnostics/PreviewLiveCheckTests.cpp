#include "TestEnv.h"
#include "TestRegistry.h"
#include "diagnostics/views/PreviewLiveCheck.h"

#include <QElapsedTimer>
#include <QTest>

// Qt WebEngine 6.4's own library trips AddressSanitizer (new/delete mismatch, leaks in its threads).
#if defined(__SANITIZE_ADDRESS__)
#define NUBRIK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUBRIK_ASAN 1
#endif
#endif

// The self test's live preview on a site that has no start page: it gives up after its 8 s
// with nothing found, instead of waiting on or crashing the suite.
class PreviewLiveCheckTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
#ifdef NUBRIK_ASAN
        QSKIP("Qt WebEngine 6.4 does not run under AddressSanitizer");
#endif
        TestEnv::freshHome();
    }

    void aSiteWithoutAStartPageGivesNothing()
    {
        TestEnv::writeFile(TestEnv::home() + QStringLiteral("/leer/danke.html"), "<h1>Danke</h1>");
        QElapsedTimer clock;
        clock.start();
        const PreviewChecks::Live found = PreviewLiveCheck::run(TestEnv::home() + QStringLiteral("/leer"));
        QCOMPARE(found.picked, QString());
        QVERIFY2(clock.elapsed() < 30000, "the live view must give up on its own");
    }
};

NUBRIK_TEST(PreviewLiveCheckTests);
#include "PreviewLiveCheckTests.moc"
