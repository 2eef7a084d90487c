/*
 * Starts the real program against a local server and follows the premium catalogue from the answer
 * to the cache file. The first launch has to store a good answer byte for byte; the second gets a
 * broken one and has to report it and leave the cache as it was.
 */
#include "RunningApp.h"
#include "LoopbackServer.h"
#include "TestRegistry.h"
#include "projects/PremiumStore.h"

namespace {
constexpr int kWaitMs = 20000;
const QByteArray kPath = "/api/nubrik/premium/";
const QByteArray kCatalogue = R"({"stand":"1","vorlagen":[{"slug":"a","titel":"A","kategorie":"shop","nische":"n","kurz":"k","md":"# A"}]})";
}

// The running nubrik fetches the catalogue at launch and keeps only an answer that decodes.
class PremiumAppTests : public QObject {
    Q_OBJECT

private slots:
    void launchFetchesTheCatalogue()
    {
        LoopbackServer service;
        service.answers[kPath] = {200, kCatalogue};
        QProcessEnvironment environment;
        environment.insert("NUBRIK_API", service.address());
        {
            // The block ends the first program before the answer is changed, so the second request
            // can only come from the next launch.
            RunningApp app;
            QVERIFY(app.start(environment));
            QTRY_COMPARE_WITH_TIMEOUT(TestEnv::readBytes(PremiumStore::cachePath()), kCatalogue, kWaitMs);
        }
        QByteArray broken = kCatalogue;
        // Still valid JSON, but the template lacks a required field.
        broken.replace("\"kurz\":\"k\",", "");
        service.answers[kPath] = {200, broken};
        RunningApp again;
        QVERIFY(again.start(environment));
        QTRY_COMPARE_WITH_TIMEOUT(service.count(kPath), 2, kWaitMs);
        QByteArray errors;
        // The output arrives in pieces, so each poll adds to what was read before.
        QTRY_VERIFY_WITH_TIMEOUT((errors += again.process.readAllStandardError()).contains(
                                     "NUBRIK: " + PremiumStore::loadErrorText().toUtf8()),
                                 kWaitMs);
        QCOMPARE(TestEnv::readBytes(PremiumStore::cachePath()), kCatalogue);
    }
};

NUBRIK_TEST(PremiumAppTests);
#include "PremiumAppTests.moc"
