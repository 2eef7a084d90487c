/*
 * Drives FunnelHackPageModel without a window: form values go in, and the card, the error, the
 * created project and the captured notifications are read back. Scans run through the shared
 * FunnelScanRun, whose node lookup is replaced by a script that ends at once and writes nothing.
 * The run, the project store and the notifier outlive a single test, so init() renews the store
 * and the notices, and cleanup() waits for the run to end before resetting it.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ZipMaker.h"
#include "agents/AgentEnv.h"
#include "core/Defaults.h"
#include "funnelscan/FunnelHackPageModel.h"
#include "funnelscan/FunnelScanRun.h"
#include "projects/ProjectRoot.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Card = FunnelHackPageModel::Card;
const QString kAddressError = "Bitte eine Adresse mit https:// eingeben.";

// Holds exactly one step, which is where the 1 in the expected list row of the import test comes
// from. The address is inserted unescaped.
QByteArray scanJson(const QByteArray& url)
{
    return "{\"schemaVersion\":1,\"startUrl\":\"" + url + "\",\"steps\":[{\"id\":\"01\",\"dir\":\"steps/01\"}]}";
}

// The same object the page model uses, so a test can watch a run the page started.
FunnelScanRun& run()
{
    return FunnelScanRun::shared();
}
}

// The funnel-hack page: the form, starting a scan, the consent, the notification and the import.
class FunnelHackPageTests : public QObject {
    Q_OBJECT
    QTemporaryDir scratch;
    QByteArray savedTmp;
    QString root;
    // Title and body of each notification since the last init(), in the order they were sent.
    QList<std::pair<QString, QString>> notices;

    QString tmp() const { return scratch.path() + "/tmp"; }

private slots:
    void initTestCase()
    {
        savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp().toUtf8());
        // Exits with 0 without creating "funnel.json". A started run therefore ends quickly and
        // successfully, but with no result to show.
        const QString node = TestEnv::writeScript("node", "#!/bin/sh\nexit 0\n");
        // The path is captured by value because the finder is called long after this function has
        // returned.
        FunnelScanRun::nodeFinder() = [node] { return std::optional<QString>(node); };
        // Captures this, so cleanupTestCase() has to take the notifier out before the test object
        // goes away.
        Store::shared().setNotifier([this](const QString& title, const QString& body, DesktopNotifier::Sound) {
            notices.append({title, body});
        });
    }
    void cleanupTestCase()
    {
        savedTmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", savedTmp);
        // The finder is shared state; leaving the fake in place would hand the script to later
        // tests that look up node.
        FunnelScanRun::nodeFinder() = [] { return AgentEnv::find("node"); };
        Store::shared().setNotifier(nullptr);
    }
    void init()
    {
        TestEnv::freshHome();
        QVERIFY(QDir().mkpath(tmp()));
        // The store keeps its projects in memory, so it is reloaded after the home has been
        // renewed; otherwise projects of the previous test would still be counted.
        ProjectStore::shared().reload();
        root = TestEnv::home() + "/Projekte";
        Defaults::shared().set(ProjectRoot::kSetting, root);
        notices.clear();
    }
    void cleanup()
    {
        // Some tests return while their scan is still running. Resetting only after its end keeps
        // a late finish from reaching the next test.
        QTRY_VERIFY_WITH_TIMEOUT(!run().running(), 10000);
        run().onFinish = nullptr;
        run().reset();
    }

    void freshFormAndItsLimits()
    {
        FunnelHackPageModel page;
        QCOMPARE(page.stepsLabel(), "Max. Schritte: 12");
        QVERIFY(page.video());
        QVERIFY(!page.optin());
        QCOMPARE(page.agent(), standardAgent());
        QCOMPARE(page.card(), Card::form);
        // Without a scanned project there is nothing to list, even though the form card is up.
        QVERIFY(!page.showsList());
        QVERIFY(page.fairText().startsWith("Fair modellieren: Sehr nah modellieren: gleicher Seitenablauf"));
        // Values outside 1 to 30 are pulled to the nearest limit instead of being refused: 0
        // becomes 1 and 31 becomes 30.
        page.setMaxSteps(0);
        QCOMPARE(page.maxSteps(), 1);
        page.setMaxSteps(31);
        QCOMPARE(page.maxSteps(), 30);
    }

    // The button looks at the text exactly as typed. A leading blank disables it, although start()
    // trims the same text and accepts it.
    void startButton_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("https") << "https://x.de" << true;
        QTest::newRow("http") << "http://x.de/a" << true;
        QTest::newRow("leading blank") << " https://x.de" << false;
        QTest::newRow("file transfer") << "ftp://x.de" << false;
        QTest::newRow("bare host") << "x.de" << false;
        QTest::newRow("empty") << "" << false;
    }
    void startButton()
    {
        QFETCH(QString, url);
        QFETCH(bool, enabled);
        FunnelHackPageModel page;
        page.setUrl(url);
        QCOMPARE(page.canStart(), enabled);
    }

    void returnTrimsAndStartsOnce()
    {
        FunnelHackPageModel page;
        page.setAgent(Agent::codex);
        // A blank in front and a tab behind: start() has to trim both for its own use but leave
        // the field as typed.
        page.setUrl(" https://www.example.com/x\t");
        QVERIFY(page.start());
        QCOMPARE(page.error(), std::nullopt);
        QCOMPARE(page.url(), " https://www.example.com/x\t");
        // The project is registered by start() itself, before the scan has ended, and takes over
        // the agent picked in the form.
        QCOMPARE(ProjectStore::shared().projects().size(), 1);
        const Project project = ProjectStore::shared().projects().first();
        QCOMPARE(project.agent, Agent::codex);
        QCOMPARE(run().outDir(), project.path + "/funnelhack");
        QCOMPARE(page.card(), Card::progress);
        QTRY_VERIFY_WITH_TIMEOUT(!run().running(), 10000);
        // The end of the run does not switch the card; progress stays until showResult() is
        // called.
        QCOMPARE(page.card(), Card::progress);
        QVERIFY(notices.isEmpty()); // the fake scan left no result
        // With no result on disk nothing gets selected, and the page falls back to the form.
        page.showResult();
        QCOMPARE(page.selected(), std::nullopt);
        QCOMPARE(page.card(), Card::form);
    }

    void addressesWithoutHttpCreateNothing_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file transfer") << "ftp://x.de";
        QTest::newRow("bare host") << "x.de";
    }
    // The address is checked before anything is created, so a refused start leaves no project
    // behind and the shared run untouched.
    void addressesWithoutHttpCreateNothing()
    {
        QFETCH(QString, url);
        FunnelHackPageModel page;
        page.setUrl(url);
        QVERIFY(!page.start());
        QCOMPARE(page.error(), kAddressError);
        QVERIFY(ProjectStore::shared().projects().isEmpty());
        // Holds because cleanup() of the previous test has reset the shared run.
        QVERIFY(!run().running() && !run().exitCode());
    }

    void consentCountsForOneStart()
    {
        FunnelHackPageModel page;
        QList<FunnelHackPageModel::Consent> asked;
        bool answer = false;
        // Captures by reference, so changing answer below changes what the next question returns,
        // and asked keeps growing across calls.
        page.askConsent = [&](const FunnelHackPageModel::Consent& consent) {
            asked.append(consent);
            return answer;
        };
        page.setOptin(true);
        // A refusal leaves the option off, as if it had not been clicked.
        QVERIFY(!page.optin());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().buttons, QStringList({"Ja, einmal für diesen Funnel", "Abbrechen"}));
        QVERIFY(asked.first().informativeText.contains("Wegwerf-Postfach (mail.tm), keine echten Daten von dir"));
        answer = true;
        page.setOptin(true);
        QVERIFY(page.optin());
        page.setUrl("https://x.de");
        QVERIFY(page.start());
        // Starting uses the consent up: the next scan needs a new one.
        QVERIFY(!page.optin());
        // Two questions for two calls of setOptin(true); start() itself does not ask.
        QCOMPARE(asked.size(), 2);
    }

    // A notification needs both a listed code, here 0, 1 or 130, and a result on disk. Code 4
    // stays silent despite a result, and code 0 stays silent without one.
    void notification_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("withResult");
        QTest::addColumn<bool>("notified");
        QTest::newRow("finished") << 0 << true << true;
        QTest::newRow("error with a partial result") << 1 << true << true;
        QTest::newRow("aborted") << 130 << true << true;
        QTest::newRow("other code") << 4 << true << false;
        QTest::newRow("no result") << 0 << false << false;
    }
    void notification()
    {
        QFETCH(int, code);
        QFETCH(bool, withResult);
        QFETCH(bool, notified);
        const QString folder = scratch.path() + "/scan";
        // init() does not empty the scratch folder, so the result of the previous row would
        // otherwise still be there for "no result".
        QDir(folder).removeRecursively();
        if (withResult)
            TestEnv::writeFile(folder + "/funnel.json", scanJson("https://www.example.com/x"));
        // A static call, so the outcome can be tested without running a scan.
        FunnelHackPageModel::finished(folder, "https://www.example.com/x", code);
        using Notices = QList<std::pair<QString, QString>>;
        const Notices expected = notified ? Notices{{"Funnel-Hack fertig", "example.com"}} : Notices{};
        QCOMPARE(notices, expected);
    }

    // The address comes from a file someone else may have made. It is kept only when it is a web
    // address with a host and no white space; otherwise the word "aufnahme" takes its place.
    void importedAddress_data()
    {
        QTest::addColumn<QString>("startUrl");
        QTest::addColumn<QString>("address");
        QTest::newRow("https") << "https://a.example/x" << "https://a.example/x";
        QTest::newRow("no host") << "https:///x" << "aufnahme";
        QTest::newRow("white space") << "https://a.example/x y" << "aufnahme";
        QTest::newRow("other scheme") << "file:///etc/passwd" << "aufnahme";
    }
    void importedAddress()
    {
        QFETCH(QString, startUrl);
        QFETCH(QString, address);
        QCOMPARE(FunnelHackPageModel::importAddress(startUrl), address);
        // A scan without a start address gets the same substitute.
        QCOMPARE(FunnelHackPageModel::importAddress(std::nullopt), "aufnahme");
    }

    void importRegistersTheProjectAndShowsTheScan()
    {
        const QString zip = scratch.path() + "/aufnahme.zip";
        ZipMaker().add("funnelhack/funnel.json", scanJson("https://www.example.com/x")).write(zip);
        FunnelHackPageModel page;
        // A startable address, so that canStart() can only be false below because of the import.
        page.setUrl("https://x.de");
        page.importZip(zip);
        // importZip() returns while the work is still going on, and the result arrives through the
        // event loop, which the waiting check further down keeps turning.
        QVERIFY(page.importing());
        QCOMPARE(page.importLabel(), "Importiere …");
        QVERIFY(!page.canStart());
        QTRY_VERIFY_WITH_TIMEOUT(!page.importing(), 10000);
        QCOMPARE(page.error(), std::nullopt);
        QCOMPARE(ProjectStore::shared().projects().size(), 1);
        const Project project = ProjectStore::shared().projects().first();
        QCOMPARE(project.name, "Funnel-Hack example.com");
        // A finished import selects its own scan, which brings up the result card and hides the
        // list.
        QCOMPARE(page.selected(), project.path + "/funnelhack");
        QCOMPARE(page.card(), Card::result);
        QVERIFY(!page.showsList());
        // Dropping the selection is the way back to the list, which now has the imported project
        // as its row.
        page.select(std::nullopt);
        QVERIFY(page.showsList());
        QCOMPARE(page.rows(), QList<FunnelHackPageModel::Row>({{project.name, project.path + "/funnelhack", 1, standardAgent()}}));
        QCOMPARE(QDir(tmp()).entryList({"nubrik-import*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    void aBrokenArchiveShowsItsError()
    {
        const QString zip = scratch.path() + "/kaputt.zip";
        TestEnv::writeFile(zip, "kein zip");
        FunnelHackPageModel page;
        page.importZip(zip);
        QTRY_VERIFY_WITH_TIMEOUT(!page.importing(), 10000);
        QCOMPARE(page.error(), "Das ZIP ließ sich nicht entpacken.");
        // Unpacking fails before a project is registered, so there is no empty project to clear
        // away.
        QVERIFY(ProjectStore::shared().projects().isEmpty());
        QCOMPARE(page.card(), Card::form);
        QCOMPARE(QDir(tmp()).entryList({"nubrik-import*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }
};

NUBRIK_TEST(FunnelHackPageTests);
#include "FunnelHackPageTests.moc"
