/*
 * Drives the shared store through install, version check and removal, with a loopback server
 * giving the answers and a temporary folder inside the test's home. Most cases put an older
 * version in place, let the service answer in one particular way and then check the callback's
 * value, the error text and what is on disk. A refused or broken download must leave the installed
 * version as it was, and a good one must leave no working files behind. The store lives as long as
 * the process, so state is reset around each test.
 */
#include "FrameworkFixture.h"
#include "TestRegistry.h"

#include <QTcpServer>

using namespace FrameworkFixture;

// Lets whole answers be columns of a data table and be read back with QFETCH.
Q_DECLARE_METATYPE(LoopbackServer::Answer)

namespace {
const QString kZipFailed = "Das ZIP ließ sich nicht entpacken.";
const QString kDigestFailed = "Prüfsumme stimmt nicht, Download verworfen.";

// The checksum header matches whatever the archive holds, so a row with a bad entry gets past the
// checksum and has to be refused while unpacking.
LoopbackServer::Answer withZip(const ZipMaker& zip)
{
    return packageAnswer(zip.bytes());
}
}

// Download, verification and installation of the framework against a stand-in of the
// maker's service, and the version it offers.
class FrameworkInstallTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The store outlives the test, so it must read the new, empty home; otherwise it would
        // still report the framework of the test before.
        TestEnv::freshHome();
        FrameworkStore::shared().reload();
    }
    // The cap is shared by the whole process. QTest calls this after every data row, also after a
    // failed one, so a lowered cap of 4096 bytes never reaches the next test.
    void cleanup() { setFrameworkDownloadCapForTests(200LL * 1024 * 1024); }

    void goodPackageInstalls()
    {
        LoopbackServer service;
        ServiceScope scope(service.address());
        service.answers[kPackagePath] = withZip(package("1.10"));
        service.answers[kInfoPath] = {200, "{\"version\": \"1.10\"}"};
        FrameworkStore& store = FrameworkStore::shared();
        bool sawBusy = false;
        // Collected with "or", because a later change arrives when the store is idle again and
        // would wipe out the observation.
        const auto watch = connect(&store, &FrameworkStore::changed, this, [&] { sawBusy |= store.busy().has_value(); });

        QCOMPARE(install(), std::optional(true));
        // The connection's context is the test object, which outlives this function; a later
        // signal would write to a local variable that is gone.
        disconnect(watch);
        QVERIFY(sawBusy);
        QCOMPARE(store.installedVersion(), std::optional<QString>("1.10"));
        QCOMPARE(store.busy(), std::nullopt);
        QCOMPARE(store.error(), std::nullopt);
        // Sorted by name: the package holds hero before faq.
        QCOMPARE(store.skills(), QList<FrameworkStore::Skill>({{"faq", "Fragen und Antworten"}, {"hero", "Baut den Hero-Bereich"}}));
        // The package has two files under prompts, and README.md is not listed as a prompt.
        QCOMPARE(store.prompts().size(), 1);
        const FrameworkStore::Prompt& prompt = store.prompts().first();
        QCOMPARE(prompt.title, "Angebot schärfen");
        QCOMPARE(prompt.zweck, "Das Angebot klarer machen");
        // The prompt's text names KUNDE twice, which gives one entry, while {{kunde}} and {{ KUNDE
        // }} are not taken as placeholders.
        QCOMPARE(prompt.platzhalter, QStringList({"KUNDE", "ZIEL_1"}));
        QCOMPARE(store.docs(), QList<FrameworkStore::Doc>({{"01-start.md", "Der Anfang"}}));
        QCOMPARE(store.doc(store.docs().first()), "# Der Anfang\nText\n");
        // A successful install asks for the offered version again.
        QTRY_COMPARE_WITH_TIMEOUT(store.remoteVersion(), std::optional<QString>("1.10"), kWaitMs);
        QVERIFY(!store.updateAvailable());
        QCOMPARE(QDir(scope.temp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
        // The framework's folder stands alone here, so no unpacking folder or backup of an older
        // tree stayed beside it.
        QCOMPARE(QDir(AppHome::supportDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList({"NB-PREMIUM-TAKTWERK-FRAMEWORK"}));
    }

    // An update replaces the tree as a whole: files the new package lacks are gone.
    void updateReplacesTheWholeTree()
    {
        // The skill "alt" is not in the new package, so it would survive if the files were merely
        // copied over the old ones.
        installTree("1.9", {"alt"});
        LoopbackServer service;
        ServiceScope scope(service.address());
        service.answers[kPackagePath] = withZip(package("2.0"));
        QCOMPARE(install(), std::optional(true));
        QCOMPARE(FrameworkStore::shared().installedVersion(), std::optional<QString>("2.0"));
        QVERIFY(!QFileInfo::exists(FrameworkStore::root() + "/skills/alt"));
    }

    void failuresLeaveTheInstalledTree_data()
    {
        QTest::addColumn<LoopbackServer::Answer>("answer");
        QTest::addColumn<QString>("error");
        const QByteArray good = package("2.0").bytes();
        // The archive is good in these three answers; just the header or the delivery differs, so
        // each row fails for its own reason.
        LoopbackServer::Answer upper = packageAnswer(good);
        upper.headers = {{"X-Framework-Sha256", digest(good).toUpper()}};
        LoopbackServer::Answer bare = packageAnswer(good);
        bare.headers.clear();
        LoopbackServer::Answer cut = packageAnswer(good);
        cut.delivery = LoopbackServer::Delivery::cut;

        QTest::newRow("digest in upper case") << upper << kDigestFailed;
        QTest::newRow("no digest header") << bare << kDigestFailed;
        QTest::newRow("other top folder") << withZip(package("2.0", "ANDERS/")) << kZipFailed;
        QTest::newRow("entry ../x") << withZip(package("2.0").add("../x", "böse")) << kZipFailed;
        QTest::newRow("absolute entry") << withZip(package("2.0").add("/tmp/x", "böse")) << kZipFailed;
        QTest::newRow("symlink") << withZip(package("2.0").add(kTop + "skills/etc", "/etc", ZipMaker::kLink)) << kZipFailed;
        QTest::newRow("not a zip") << packageAnswer("<html>Wartung</html>") << kZipFailed;
        // The checksum covers the padding too, so the size is the one thing wrong with this
        // answer.
        QTest::newRow("body over the cap") << packageAnswer(good + QByteArray(4096, 'x')) << "Das Framework-Paket ist zu groß, Download verworfen.";
        QTest::newRow("404") << LoopbackServer::Answer{404, "nicht da"} << "KALMORA hat den Download abgelehnt (HTTP 404).";
        QTest::newRow("cut off") << cut << "KALMORA-Dienst ist gerade nicht erreichbar.";
    }
    void failuresLeaveTheInstalledTree()
    {
        QFETCH(LoopbackServer::Answer, answer);
        QFETCH(QString, error);
        installTree("1.9", {"hero"});
        // Taken before the scope below creates the temporary folder, which is why "tmp" has to be
        // taken out of the later picture.
        const auto before = tree(TestEnv::home());
        LoopbackServer service;
        ServiceScope scope(service.address());
        service.answers[kPackagePath] = answer;
        // The padded body is longer than 4096 bytes by construction and meets a cap of 4096; a
        // body of up to 4096 bytes gets 1 MiB and is never refused for its size.
        setFrameworkDownloadCapForTests(answer.body.size() > 4096 ? 4096 : 1 << 20);

        QCOMPARE(install(), std::optional(false));
        QCOMPARE(FrameworkStore::shared().error(), std::optional(error));
        QCOMPARE(FrameworkStore::shared().busy(), std::nullopt);
        QCOMPARE(FrameworkStore::shared().installedVersion(), std::optional<QString>("1.9"));
        // Nothing else in the home, the framework unchanged, the temporary folder empty again.
        auto after = tree(TestEnv::home());
        // Removes the entry of the folder itself. A file left inside has its own key, such as
        // "tmp/x", and would still make the comparison fail.
        after.remove("tmp");
        QCOMPARE(after, before);
    }

    // The package is code and its checksum comes with it: only the service's own origin may send it.
    void redirectsStayAtTheServicesOrigin_data()
    {
        QTest::addColumn<QString>("target");   // "@" is the other server's address
        QTest::addColumn<bool>("installed");
        QTest::newRow("same origin") << "/api/nubrik/framework/neu" << true;
        QTest::newRow("other port") << "@/api/nubrik/framework/" << false;
        // "#" becomes the service's own port, so this leads to the same port under another host
        // name; the names are compared, not where they lead.
        QTest::newRow("other host") << "http://localhost:#/api/nubrik/framework/neu" << false;
    }
    void redirectsStayAtTheServicesOrigin()
    {
        QFETCH(QString, target);
        QFETCH(bool, installed);
        installTree("1.9");
        LoopbackServer elsewhere;
        // A valid package with a matching checksum: following the redirect would install 6.6.6 and
        // show up below instead of failing for another reason.
        elsewhere.answers[kPackagePath] = withZip(package("6.6.6"));
        LoopbackServer service;
        service.answers["/api/nubrik/framework/neu"] = withZip(package("2.0"));
        const QString location = QString(target).replace("@", elsewhere.address()).replace("#", QString::number(service.port()));
        service.answers[kPackagePath] = {302, {}, {{"Location", location.toUtf8()}}};
        ServiceScope scope(service.address());

        QCOMPARE(install(), std::optional(installed));
        QCOMPARE(elsewhere.requests.size(), 0);
        QCOMPARE(FrameworkStore::shared().installedVersion(), std::optional<QString>(installed ? "2.0" : "1.9"));
        // A refused redirect is not requested at all, rather than downloaded and thrown away.
        QCOMPARE(service.count("/api/nubrik/framework/neu"), installed ? 1 : 0);
        if (!installed)
            QCOMPARE(FrameworkStore::shared().error(), std::optional<QString>("KALMORA hat den Download abgelehnt (HTTP 302)."));
    }

    void unreachableOrRefusedServiceFails_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("error");
        // Nothing listens on the port, so the connection itself fails; the other rows are refused
        // for their address.
        QTest::newRow("closed port") << "http://127.0.0.1:" + QString::number(TestEnv::freePort())
                                     << "KALMORA-Dienst ist gerade nicht erreichbar.";
        const QString invalid = "Die Adresse des Framework-Dienstes ist ungültig (NUBRIK_API).";
        // Plain http is accepted for the loopback service in the other tests, but not for this
        // host.
        QTest::newRow("plain http elsewhere") << "http://example.org" << invalid;
        QTest::newRow("no address") << "" << invalid;
        QTest::newRow("other scheme") << "file:///tmp" << invalid;
    }
    void unreachableOrRefusedServiceFails()
    {
        QFETCH(QString, base);
        QFETCH(QString, error);
        installTree("1.9");
        ServiceScope scope(base);
        QCOMPARE(install(), std::optional(false));
        QCOMPARE(FrameworkStore::shared().error(), std::optional(error));
        QCOMPARE(FrameworkStore::shared().installedVersion(), std::optional<QString>("1.9"));
        QCOMPARE(QDir(scope.temp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
    }

    void secondInstallWhileOneRunsIsRefused()
    {
        // Held by pointer so that the test can end the server in the middle of the transfer.
        auto service = std::make_unique<LoopbackServer>();
        ServiceScope scope(service->address());
        LoopbackServer::Answer stalled = withZip(package("2.0"));
        stalled.delivery = LoopbackServer::Delivery::stall;
        service->answers[kPackagePath] = stalled;
        // Shared with the callback, which may still come after a failed check has left this
        // function.
        auto first = std::make_shared<std::optional<bool>>();
        FrameworkStore::shared().install([first](bool ok) { *first = ok; });
        // The request has arrived, so the first install is surely running when the second is
        // tried.
        QTRY_COMPARE_WITH_TIMEOUT(service->count(kPackagePath), 1, kWaitMs);

        QCOMPARE(install(), std::optional(false));
        // The refused call must not clear the state of the one still running.
        QCOMPARE(FrameworkStore::shared().busy(), std::optional<QString>("Lade Framework …"));
        // Taking the server away breaks the stalled transfer, and the first install then has to
        // report its failure and clear up.
        service.reset();
        QTRY_COMPARE_WITH_TIMEOUT(*first, std::optional(false), kWaitMs);
        QCOMPARE(QDir(scope.temp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
    }

    void updateAvailableFollowsTheOffer_data()
    {
        QTest::addColumn<QByteArray>("installed");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<std::optional<QString>>("offered");
        QTest::addColumn<bool>("update");
        // Versions are compared part by part as numbers; as text, "1.10" would come before "1.9"
        // and the update would be missed.
        QTest::newRow("1.9 to 1.10") << QByteArray("1.9") << QByteArray("{\"version\":\"1.10\"}") << std::optional<QString>("1.10") << true;
        QTest::newRow("1.6 to 1.6.1") << QByteArray("1.6") << QByteArray("{\"version\":\"1.6.1\"}") << std::optional<QString>("1.6.1") << true;
        QTest::newRow("2.0 to 2.0") << QByteArray("2.0") << QByteArray("{\"version\":\"2.0\"}") << std::optional<QString>("2.0") << false;
        // An answer that can't be read as a version clears the offer, so nothing is offered as an
        // update.
        QTest::newRow("html page") << QByteArray("1.0") << QByteArray("<html>Fehler</html>") << std::optional<QString>() << false;
        QTest::newRow("version not a text") << QByteArray("1.0") << QByteArray("{\"version\":2}") << std::optional<QString>() << false;
    }
    void updateAvailableFollowsTheOffer()
    {
        QFETCH(QByteArray, installed);
        QFETCH(QByteArray, answer);
        QFETCH(std::optional<QString>, offered);
        QFETCH(bool, update);
        installTree(installed);
        LoopbackServer service;
        ServiceScope scope(service.address());
        FrameworkStore& store = FrameworkStore::shared();
        // A known offer comes first. Without it, the rows that expect no version would pass before
        // the second answer had even arrived.
        service.answers[kInfoPath] = {200, "{\"version\":\"0.1\"}"};
        store.checkRemote();
        QTRY_COMPARE_WITH_TIMEOUT(store.remoteVersion(), std::optional<QString>("0.1"), kWaitMs);

        service.answers[kInfoPath] = {200, answer};
        store.checkRemote();
        // Waits for the second request, then for its effect: in the last two rows 0.1 has to
        // disappear again.
        QTRY_COMPARE_WITH_TIMEOUT(service.count(kInfoPath), 2, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(store.remoteVersion(), offered, kWaitMs);
        QCOMPARE(store.updateAvailable(), update);
    }

    void removeDeletesTheFramework()
    {
        installTree("1.9", {"hero"});
        // Creates the link in the skills folder that the removal has to take away along with the
        // tree.
        FrameworkStore::shared().linkSkills();
        FrameworkStore::shared().remove();
        QVERIFY(!FrameworkStore::shared().installed());
        QVERIFY(!QFileInfo::exists(FrameworkStore::root()));
        // Asks for the link itself, since exists() follows links and would also be false for one
        // left pointing at the deleted skill.
        QVERIFY(!QFileInfo(FrameworkStore::skillsDir() + "/hero").isSymLink());
    }
};

NUBRIK_TEST(FrameworkInstallTests);
#include "FrameworkInstallTests.moc"
