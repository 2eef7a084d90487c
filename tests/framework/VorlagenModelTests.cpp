/*
 * Runs the template catalogue model over a store whose cache file the tests write themselves, so
 * filters, empty texts and card lines are checked against known entries. The cache is written
 * before a test makes its store, and a test that needs an empty catalogue removes it first. Two
 * tests steer reload through NUBRIK_API: one points it at a local server that holds its answer
 * back, the other at a port where the test starts no server.
 */
#include "LoopbackServer.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/DashboardSelection.h"
#include "framework/VorlagenModel.h"
#include "funnel/model/FunnelDraft.h"

#include <QFile>
#include <QTest>

namespace {
// The entries differ where the tests need it: coach has "Yoga" only in its Markdown, kurs has a
// category that none of the filter keys covers, and only yoga has a page table.
const QByteArray kCatalogue = R"({"vorlagen": [
  {"slug": "yoga", "titel": "Yoga-Studio", "kategorie": "website", "nische": "Entspannung", "kurz": "Kurse und Preise",
   "md": "## Seitenplan\n| Seite |\n|---|\n| Start |\n| Kurse |\n"},
  {"slug": "coach", "titel": "Coach", "kategorie": "leadpage", "nische": "Coaching", "kurz": "Freebie mit Mails", "md": "Yoga"},
  {"slug": "kurs", "titel": "Kurs", "kategorie": "online kurse", "nische": "Lernen", "kurz": "Module", "md": ""}
]})";

// Keeps the order of visible(), so comparing the result also checks the order of the rows.
QStringList slugs(const VorlagenModel& model)
{
    QStringList out;
    for (const auto& vorlage : model.visible())
        out << vorlage.slug;
    return out;
}
}

class VorlagenModelTests : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row too, so a row that removed the cache leaves the
    // next one unharmed.
    void init()
    {
        TestEnv::writeFile(PremiumStore::cachePath(), kCatalogue);
    }
    void cleanup() { QFile::remove(PremiumStore::cachePath()); }

    void filterByCategoryAndSearch_data()
    {
        QTest::addColumn<QString>("kat");
        QTest::addColumn<QString>("suche");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << "alle" << "" << QStringList{"yoga", "coach", "kurs"};
        // With title, niche and short text joined by blanks, every entry contains one, so a lone
        // blank hides nothing.
        QTest::newRow("one blank finds all") << "alle" << " " << QStringList{"yoga", "coach", "kurs"};
        QTest::newRow("category") << "leadpage" << "" << QStringList{"coach"};
        QTest::newRow("another category") << "website" << "" << QStringList{"yoga"};
        QTest::newRow("chip without templates") << "shop" << "" << QStringList();
        QTest::newRow("niche, any case") << "alle" << "COACHING" << QStringList{"coach"};
        QTest::newRow("short text") << "alle" << "mails" << QStringList{"coach"};
        // The coach entry has this word as its Markdown; it would turn up here if that text were
        // searched.
        QTest::newRow("not the Markdown, slug or category") << "alle" << "yoga" << QStringList{"yoga"};
        QTest::newRow("not the label") << "alle" << "Leadpages" << QStringList();
        // The searched text of yoga is "Yoga-Studio Entspannung Kurse und Preise", so a match may
        // run from the end of the title into the niche.
        QTest::newRow("title, niche, short joined by blanks") << "alle" << "Studio Entspannung" << QStringList{"yoga"};
    }
    void filterByCategoryAndSearch()
    {
        QFETCH(QString, kat);
        QFETCH(QString, suche);
        QFETCH(QStringList, shown);
        PremiumStore store;
        VorlagenModel model(store);
        model.setKat(kat);
        model.setSuche(suche);
        QCOMPARE(slugs(model), shown);
        QCOMPARE(model.rowCount(), shown.size());
    }

    void anUnknownCategoryShowsOnlyUnderAll()
    {
        PremiumStore store;
        VorlagenModel model(store);
        // Walks the store's own category list, so a key added there is covered as well. The
        // category "online kurse" must equal none of them.
        for (const auto& kategorie : PremiumStore::kategorien()) {
            model.setKat(kategorie.key);
            QCOMPARE(slugs(model).contains("kurs"), kategorie.key == "alle");
        }
    }

    void emptyTextFollowsTheDownload()
    {
        QFile::remove(PremiumStore::cachePath());
        LoopbackServer service;
        // Held back until releaseHeld(), which keeps the model in its loading state long enough to
        // be looked at.
        service.answers["/api/nubrik/premium/"] = {LoopbackServer::Answer(200, "{\"vorlagen\": []}", {}, LoopbackServer::Delivery::held)};
        qputenv("NUBRIK_API", service.address().toUtf8());
        PremiumStore store;
        VorlagenModel model(store);
        // Before any load an empty catalogue reads as an empty search result, not as loading.
        QCOMPARE(model.emptyText(), "Keine Vorlage gefunden.");
        model.reload();
        QCOMPARE(model.emptyText(), "Lädt …");
        QVERIFY(!model.reloadEnabled());
        // The request has to be at the server before its held answer is released.
        QTRY_COMPARE_WITH_TIMEOUT(service.requests.size(), 1, 10000);
        service.releaseHeld();
        // The button coming back marks the end of the load. An empty list is a successful answer,
        // so the text returns to the plain one.
        QTRY_VERIFY_WITH_TIMEOUT(model.reloadEnabled(), 10000);
        QCOMPARE(model.emptyText(), "Keine Vorlage gefunden.");
        qunsetenv("NUBRIK_API");
    }

    // Offline the page must not claim the search found nothing when nothing could be loaded.
    void emptyTextNamesAFailedLoad_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing cached")
            << false << "Die Projektvorlagen konnten nicht geladen werden. Prüfe die Internetverbindung und lade sie neu.";
        QTest::newRow("cached, none in the chip") << true << "Keine Vorlage gefunden.";
    }
    void emptyTextNamesAFailedLoad()
    {
        QFETCH(bool, cached);
        if (!cached)
            QFile::remove(PremiumStore::cachePath());
        qputenv("NUBRIK_API", ("http://127.0.0.1:" + QString::number(TestEnv::freePort())).toUtf8());
        PremiumStore store;
        VorlagenModel model(store);
        // No entry has this category, so both rows of data show zero cards and only the text can
        // differ.
        model.setKat("shop");
        model.reload();
        QTRY_VERIFY_WITH_TIMEOUT(model.reloadEnabled(), 10000);
        qunsetenv("NUBRIK_API");
        // The load fails in both rows. What decides the text is whether the store still has
        // entries from the cache: with them, the empty chip is explained as a search without a
        // result.
        QVERIFY(store.error());
        QCOMPARE(model.rowCount(), 0);
        QTEST(model.emptyText(), "text");
    }

    void theFunnelBuilderStartsFromAOnepager()
    {
        FunnelDraft::persist = false;
        PremiumStore::Vorlage onepager{"eins", "Eine Seite", "onepager"};
        // Writes into two shared objects, the funnel draft and the dashboard selection. The
        // category onepager becomes the funnel type website, and the slug becomes the template id.
        VorlagenModel::startFunnelBuilder(onepager);
        QCOMPARE(FunnelDraft::shared().config().funnel.type, "website");
        QCOMPARE(FunnelDraft::shared().config().start.templateId, std::optional<QString>("eins"));
        QVERIFY(DashboardSelection::shared().item() == SidebarItem(SidebarItem::Kind::funnelBuilder));
    }

    void cardLines()
    {
        PremiumStore store;
        const auto& list = store.vorlagen();
        // A known category shows its label; an unknown one, as in list[2], shows its own text in
        // capitals.
        QCOMPARE(VorlagenModel::cardLabel(list[0]), "WEBSEITEN");
        QCOMPARE(VorlagenModel::cardLabel(list[2]), "ONLINE KURSE");
        // Built from the table under the Seitenplan heading: the header and divider rows are
        // skipped, the cells Start and Kurse joined. Without such a table there is no line at all
        // rather than an empty one.
        QCOMPARE(VorlagenModel::seitenLine(list[0]), std::optional<QString>("Seiten: Start · Kurse"));
        QCOMPARE(VorlagenModel::seitenLine(list[1]), std::nullopt);
    }
};

NUBRIK_TEST(VorlagenModelTests);
#include "VorlagenModelTests.moc"
