/*
 * Tests how PremiumStore loads the template catalogue, caches it and copes with bad answers, and
 * how it derives category labels and page lists. A store reads the cache file when it is built,
 * and refresh() then asks the address in NUBRIK_API and returns while busy() is still true. A good
 * answer replaces the list, the date text and the cache; a bad one only sets the error. The local
 * server plays the service, and the cache file is removed before each test because stores share
 * it.
 */
#include "LoopbackServer.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "projects/PremiumStore.h"

#include <QFile>
#include <QTest>

namespace {
constexpr int kWaitMs = 10000;
const QByteArray kPath = "/api/nubrik/premium/";

// Covers what decoding has to tolerate: an optional field that is null, one that is missing, and
// the unknown key "extra".
const QByteArray kCatalogue = R"({"stand": "März 2026", "vorlagen": [
  {"slug": "yoga", "titel": "Yoga-Studio", "kategorie": "website", "nische": "Yoga", "vorhaben": null,
   "kurz": "Kurse und Preise", "md": "# Yoga", "extra": 1},
  {"slug": "coach", "titel": "Coach", "kategorie": "leadpage", "nische": "Coaching",
   "zielgruppen": ["Gründer"], "kurz": "Freebie", "md": ""}
]})";
const QByteArray kOther = R"({"vorlagen": [{"slug": "shop", "titel": "Shop", "kategorie": "shop",
  "nische": "Mode", "kurz": "Kasse", "md": ""}]})";

// The page plan is read from the Markdown alone, so the other fields are mere filler.
PremiumStore::Vorlage withMd(const QString& md)
{
    return {"s", "T", "website", "", {}, {}, "", md};
}

// Sets NUBRIK_API while it lives.
struct ServiceAt {
    // The variable belongs to the whole process, so the latest instance wins. Leaving a scope
    // unsets it and does not bring back the address of an outer instance.
    explicit ServiceAt(const QString& address) { qputenv("NUBRIK_API", address.toUtf8()); }
    ~ServiceAt() { qunsetenv("NUBRIK_API"); }
};

// Relies on refresh() turning busy() on before it returns; otherwise the wait would end before the
// answer is in.
void refreshAndWait(PremiumStore& store)
{
    store.refresh();
    QTRY_VERIFY_WITH_TIMEOUT(!store.busy(), kWaitMs);
}
}

class PremiumStoreTests : public QObject {
    Q_OBJECT

private slots:
    void init() { QFile::remove(PremiumStore::cachePath()); }

    void aCatalogueLoadsAndIsCachedByteForByte()
    {
        LoopbackServer service;
        service.answers[kPath] = {200, kCatalogue};
        ServiceAt api(service.address());
        PremiumStore store;
        store.refresh();
        QVERIFY(store.busy());
        QTRY_VERIFY_WITH_TIMEOUT(!store.busy(), kWaitMs);

        QCOMPARE(store.vorlagen().size(), 2);
        QCOMPARE(store.stand(), std::optional<QString>("März 2026"));
        QCOMPARE(store.vorlagen()[0].vorhaben, std::nullopt);
        QCOMPARE(store.vorlagen()[1].zielgruppen, std::optional<QStringList>(QStringList{"Gründer"}));
        QCOMPARE(store.error(), std::nullopt);
        QCOMPARE(TestEnv::readBytes(PremiumStore::cachePath()), kCatalogue);
        QCOMPARE(service.requests.first().path, kPath);

        // A later start with the service down shows the cached list at once.
        ServiceAt down("http://127.0.0.1:" + QByteArray::number(TestEnv::freePort()));
        // No refresh() is called on this store, so its list can only come from the cache file.
        PremiumStore restarted;
        QCOMPARE(restarted.vorlagen(), store.vorlagen());
        QCOMPARE(restarted.stand(), store.stand());

        // An answer without "stand" and with another list replaces both, and the cache.
        service.answers[kPath] = {200, kOther};
        // Points the variable back to the running server, since the instance before it named a
        // port where nothing listens.
        ServiceAt up(service.address());
        refreshAndWait(store);
        QCOMPARE(store.vorlagen().size(), 1);
        // The missing "stand" has to clear the old date text; keeping it would label the new list
        // with the wrong date.
        QCOMPARE(store.stand(), std::nullopt);
        QCOMPARE(TestEnv::readBytes(PremiumStore::cachePath()), kOther);
    }

    void aFailedAnswerKeepsWhatWasThere_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("reachable");
        // One template without a required field is enough to refuse the whole answer.
        QByteArray withoutKurz = kOther;
        withoutKurz.replace("\"kurz\": \"Kasse\", ", "");
        QTest::newRow("a template without kurz") << 200 << withoutKurz << true;
        QTest::newRow("500 without body") << 500 << QByteArray() << true;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << true;
        QTest::newRow("unreachable port") << 200 << QByteArray() << false;
        QByteArray huge = kOther;
        // Inserted just after the opening brace, so the JSON stays valid and only the size can be
        // the reason to refuse it. The filler alone has kMaxBody bytes, which puts the body over
        // the limit.
        huge.insert(1, "\"rest\": \"" + QByteArray(PremiumStore::kMaxBody, 'x') + "\", ");
        QTest::newRow("over 10 MB") << 200 << huge << true;
    }
    void aFailedAnswerKeepsWhatWasThere()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, reachable);
        // The cache must be in place before the store is built, because that is when it is read;
        // "before" then holds the two cached templates.
        TestEnv::writeFile(PremiumStore::cachePath(), kCatalogue);
        LoopbackServer service;
        service.answers[kPath] = {status, body};
        ServiceAt api(reachable ? service.address() : "http://127.0.0.1:" + QString::number(TestEnv::freePort()));
        PremiumStore store;
        const auto before = store.vorlagen();
        refreshAndWait(store);

        QCOMPARE(store.vorlagen(), before);
        QCOMPARE(store.stand(), std::optional<QString>("März 2026"));
        QCOMPARE(TestEnv::readBytes(PremiumStore::cachePath()), kCatalogue);
        QCOMPARE(store.error(), std::optional<QString>(PremiumStore::loadErrorText()));
    }

    // A redirect to another origin would let that host choose the templates: it is not followed.
    void aRedirectElsewhereIsNotFollowed()
    {
        LoopbackServer elsewhere;
        elsewhere.answers[kPath] = {200, kOther};
        LoopbackServer service;
        service.answers[kPath] = {302, {}, {{"Location", elsewhere.address().toUtf8() + kPath}}};
        ServiceAt api(service.address());
        PremiumStore store;
        refreshAndWait(store);
        // The error alone would not show that the redirect was left alone; the second server has
        // to have seen no request at all.
        QCOMPARE(elsewhere.requests.size(), 0);
        QCOMPARE(store.vorlagen(), QList<PremiumStore::Vorlage>());
        QCOMPARE(store.error(), std::optional<QString>(PremiumStore::loadErrorText()));
    }

    void onlySecureOrLoopbackAddressesAreAsked_data()
    {
        QTest::addColumn<QString>("base");
        QTest::newRow("plain http elsewhere") << "http://example.org";
        QTest::newRow("ftp") << "ftp://127.0.0.1";
        QTest::newRow("empty") << "";
        QTest::newRow("no address") << "kein Ort";
    }
    void onlySecureOrLoopbackAddressesAreAsked()
    {
        QFETCH(QString, base);
        ServiceAt api(base);
        PremiumStore store;
        store.refresh();
        // Checked without running the event loop: such an address is refused inside refresh(),
        // with the error set and no request left open.
        QVERIFY(!store.busy());
        QVERIFY(store.error().has_value());
    }

    void aLaterAnswerWins()
    {
        int asked = 0;
        LoopbackServer ordered([&asked](const LoopbackServer::Request&) {
            // Only the first request is held back. The second gets the list with one template at
            // once, so the answers arrive in the reverse order of asking.
            return ++asked == 1 ? LoopbackServer::Answer{200, kCatalogue, {}, LoopbackServer::Delivery::held}
                                : LoopbackServer::Answer{200, kOther};
        });
        ServiceAt api(ordered.address());
        PremiumStore store;
        store.refresh();
        store.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(store.vorlagen().size(), 1, kWaitMs);
        // The store is no longer busy, although the first answer is still outstanding.
        QVERIFY(!store.busy());
        // The order of arrival decides, not the order of asking. The released answer to the first
        // request comes last, so its two templates replace the single one, in the cache too.
        ordered.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(store.vorlagen().size(), 2, kWaitMs);
        QCOMPARE(TestEnv::readBytes(PremiumStore::cachePath()), kCatalogue);
    }

    void categoryLabels_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("table") << "website" << "Webseiten";
        QTest::newRow("members") << "mitglieder" << "Mitgliederbereiche";
        // The table is matched exactly. "Website" is not found there and runs through the
        // fallback, which leaves it unchanged instead of giving "Webseiten".
        QTest::newRow("no case folding") << "Website" << "Website";
        QTest::newRow("unknown") << "kurse" << "Kurse";
        QTest::newRow("two words") << "online kurse" << "Online Kurse";
        // The fallback capitalises each word and lowers the rest of it, so "ONLINE" becomes
        // "Online".
        QTest::newRow("upper case rest") << "ONLINE kurse" << "Online Kurse";
    }
    void categoryLabels()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(PremiumStore::kategorieName(key), label);
    }

    void pagePlan_data()
    {
        QTest::addColumn<QString>("md");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("no plan") << "# Titel\n| Start | x |\n" << QStringList();
        QTest::newRow("header and separator dropped")
            << "## Seitenplan\n| Seite | Ziel |\n|---|---|\n| Start | a |\n| Danke | b |\n" << QStringList{"Start", "Danke"};
        // A cell of dashes makes the first row count as a separator, so Start is lost, and the
        // second row has no name. The double bar adds only an empty piece, which is skipped, and
        // the blanks before the last row do no harm.
        QTest::newRow("dashes in a cell, blank first cell, double bar")
            << "## Seitenplan\n| Start | --- |\n|   | x |\n|| Kontakt |\n  | Über uns |\n" << QStringList{"Kontakt", "Über uns"};
        // The plan runs on through a level three heading and plain text, and ends at the next
        // level two heading, so Server is not a page. Shop is kept although it is the first row,
        // as no separator follows it.
        QTest::newRow("level three counts, next level two ends")
            << "x\n## Seitenplan\n### Teil\n| Shop | a |\nText\n## Technik\n| Server | b |\n" << QStringList{"Shop"};
        QTest::newRow("duplicates stay") << "## Seitenplan\n| A |\n| A |" << QStringList{"A", "A"};
    }
    void pagePlan()
    {
        QFETCH(QString, md);
        QFETCH(QStringList, pages);
        QCOMPARE(PremiumStore::seiten(withMd(md)), pages);
    }
};

NUBRIK_TEST(PremiumStoreTests);
#include "PremiumStoreTests.moc"
