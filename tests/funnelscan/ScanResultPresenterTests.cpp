/*
 * Checks the texts, colours and chips that the presenter derives from a scan result, then its two
 * actions: starting an agent's analysis and prefilling the funnel builder. init() gives each test
 * a fresh home and project root and replaces AgentRun's upcalls, so a start is recorded in
 * `started` and no agent is launched. The draft, its stash and the sidebar selection are shared by
 * the process, so the builder test sets or counts them before it acts.
 */
#include "FakeAgents.h"
#include "SampleScan.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentRun.h"
#include "core/Defaults.h"
#include "ui/DashboardSelection.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/scan/FunnelHack.h"
#include "funnelscan/ScanResultPresenter.h"
#include "projects/ProjectRoot.h"
#include "projects/ProjectStore.h"
#include "agents/AgentSession.h"

#include <QTest>

namespace {
// The webinar scan as it ended: no next step, after the opt-in, 3.26 MB loaded.
FunnelScanResult sample()
{
    // Adds what the header needs to the shared scan. The size has two decimals so that rounding
    // shows: 3.26 becomes "3,3 MB".
    FunnelScanResult result = SampleScan::webinar();
    result.stopReason = "no-next";
    result.optinUsed = true;
    result.megabytes = 3.26;
    return result;
}

using Pairs = QList<ScanResultPresenter::Pair>;
}

// The texts of the scan result view and its two ways onward.
class ScanResultPresenterTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;
    // The options of each background start in call order, emptied by init(), so a size of 1 means
    // one start within the running test.
    QList<AgentRun::Options> started;
    QString root;

    // Moves the scan below the given project. The presenter goes by the folder that holds
    // "funnelhack", so the sample's own path would lead to no project here.
    FunnelScanResult inProject(const Project& project)
    {
        FunnelScanResult result = sample();
        result.folder = project.path + "/funnelhack";
        return result;
    }

private slots:
    // Puts both agent names on the path, so a test can pick either one whatever the machine has
    // installed.
    void initTestCase() { shell.usePath({shell.folderWith({"claude", "codex"})}); }
    void init()
    {
        // The order matters: the store reloads once the home has changed, and the root is built
        // from that new home.
        TestEnv::freshHome();
        ProjectStore::shared().reload();
        root = TestEnv::home() + "/Projekte";
        Defaults::shared().set(ProjectRoot::kSetting, root);
        started.clear();
        // Drops the upcalls of the test before. cancellingTheSecondSessionKeepsTheRules() leaves
        // lambdas behind that refer to its local variables, and calling one after that test has
        // returned would read dead objects.
        AgentRun::upcalls() = {};
        AgentRun::upcalls().startInBackground = [this](Agent, const QString&, const AgentRun::Options& options) {
            started.append(options);
            return true;
        };
    }
    // The recorder captures this object, so it must not outlive it in the shared upcalls.
    void cleanupTestCase() { AgentRun::upcalls() = {}; }

    void headerAndDesignTexts()
    {
        const FunnelScanResult result = sample();
        QCOMPARE(ScanResultPresenter::title(result), "www.example.com");
        QCOMPARE(ScanResultPresenter::summary(result), "2 Schritte · Kein weiterer Schritt gefunden. · mit Opt-in");
        // Without a host the start address is shown as it stands, and without a stop reason the
        // summary keeps its separator and ends in a blank: "0 Schritte · ".
        FunnelScanResult plain;
        plain.startUrl = "kein host";
        QCOMPARE(ScanResultPresenter::title(plain), "kein host");
        QCOMPARE(ScanResultPresenter::summary(plain), "0 Schritte · ");

        QCOMPARE(ScanResultPresenter::fontLine(result.fonts.first()), "H1  Gotham · 48 px · 700");
        QCOMPARE(ScanResultPresenter::megabytesText(3.26), "3,3 MB gesamt");
        QCOMPARE(ScanResultPresenter::megabytesText(0.04), "0,0 MB gesamt");
        QCOMPARE(ScanResultPresenter::viaText("form-submit"), "Formular");
        // A way onward that has no German text is passed through unchanged.
        QCOMPARE(ScanResultPresenter::viaText("swipe"), "swipe");
        QCOMPARE(ScanResultPresenter::colour("#ff5500"), QColor(255, 85, 0));
        // "rot" is no colour name Qt knows, so the presenter falls back to a middle grey.
        QCOMPARE(ScanResultPresenter::colour("rot"), QColor::fromRgbF(0.5, 0.5, 0.5));

        FunnelScanResult twelve;
        // Twelve entries go in and ten come out. Names such as "#0" are not valid colours, yet
        // they count towards the ten.
        for (int i = 0; i < 12; ++i)
            twelve.palette.append({QString("#%1").arg(i), 0.1});
        QCOMPARE(ScanResultPresenter::swatches(twelve).size(), 10);
    }

    // Covers the edges of rounding: 0.4 percent is below a half and reads "<1 %", 0.5 rounds up to
    // 1. A share of 0.125 is exactly 12.5 percent and must give 13, where rounding halves to even
    // would give 12.
    void shares_data()
    {
        QTest::addColumn<double>("share");
        QTest::addColumn<QString>("text");
        QTest::newRow("below half a percent") << 0.004 << "<1 %";
        QTest::newRow("half a percent") << 0.005 << "1 %";
        QTest::newRow("half rounds away from zero") << 0.125 << "13 %";
        QTest::newRow("all") << 1.0 << "100 %";
    }
    void shares()
    {
        QFETCH(double, share);
        QFETCH(QString, text);
        QCOMPARE(ScanResultPresenter::shareText(share), text);
    }

    // Capitals come before small letters in code point order, so "Zier" leads and "Gap" precedes
    // "section". A sort by language rules would put "Zier" last.
    void rolesAndSpacingSortByCodePoint()
    {
        FunnelScanResult result;
        result.roles = {{"text", "#222"}, {"accent", "#f50"}, {"bg", "#fff"}, {"Zier", "#000"}};
        result.spacing = {{"section", 72}, {"Gap", 8}};
        QCOMPARE(ScanResultPresenter::roles(result),
                 Pairs({{"Zier", "#000"}, {"accent", "#f50"}, {"bg", "#fff"}, {"text", "#222"}}));
        const Pairs spacing = ScanResultPresenter::spacing(result);
        // The pairs hold the bare number as text; the unit is added by spacingLine().
        QCOMPARE(spacing, Pairs({{"Gap", "8"}, {"section", "72"}}));
        QCOMPARE(ScanResultPresenter::spacingLine(spacing.last()), "section 72 px");
    }

    // Each tool gets its own chip with its group's name in front, in the order given, and the
    // measured figures follow with the flag false. An empty result gives no chips, so figures that
    // were not measured are left out and not shown as zero.
    void chipsEndWithTheUnframedFigures()
    {
        FunnelScanResult result = sample();
        result.tech = {{"Tracking", {"GA4", "Meta Pixel"}}, {"E-Mail", {"Brevo"}}};
        result.lcp = 1834;
        using Chip = ScanResultPresenter::Chip;
        QCOMPARE(ScanResultPresenter::chips(result),
                 QList<Chip>({{"Tracking: GA4", true}, {"Tracking: Meta Pixel", true}, {"E-Mail: Brevo", true},
                              {"LCP ~1834 ms", false}, {"3,3 MB gesamt", false}}));
        QVERIFY(ScanResultPresenter::chips(FunnelScanResult()).isEmpty());
    }

    void analysisStartsTheProjectsAgentWithTheRules()
    {
        const Project project = FunnelHack::createProject("https://www.example.com/webinar", Agent::claude);
        const FunnelScanResult result = inProject(project);
        QCOMPARE(ScanResultPresenter::agent(result), Agent::claude);
        QCOMPARE(ScanResultPresenter::analyseLabel(Agent::claude), "Analyse mit Claude starten");
        QCOMPARE(ScanResultPresenter::otherAgentLabel(Agent::claude), "Diesmal mit Codex");

        ScanResultPresenter::analyse(result, Agent::claude);
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.first().name, "Funnel-Hack");
        // Compared with the output of the prompt function itself, so this checks that the prompt
        // is passed on and leaves its wording free to change.
        QCOMPARE(started.first().prompt, FunnelHack::analysisPrompt(result));
        QCOMPARE(started.first().extraClaudeTools, QStringList({"Read", "Write", "Edit"}));
        QVERIFY(started.first().allowNubrik);
    }

    // The folder belongs to no project, so the agent falls back to the standard one. A session
    // already working there makes analyse() ask first, and cancelling stops the start but not the
    // rules, which are in the folder either way.
    void cancellingTheSecondSessionKeepsTheRules()
    {
        const QString folder = root + "/ohne-projekt";
        QVERIFY(QDir().mkpath(folder));
        FunnelScanResult result = sample();
        result.folder = folder + "/funnelhack";
        QCOMPARE(ScanResultPresenter::agent(result), standardAgent());
        AgentSession live("s1", folder, Agent::claude);
        live.state = SessionState::working;
        // Refers to the local session, which is enough for the call below; init() removes the
        // upcall before another test runs.
        AgentRun::upcalls().liveSessions = [&live] { return QList<AgentSession*>{&live}; };
        int asked = 0;
        AgentRun::upcalls().ask = [&](const AgentRun::Confirmation& question) {
            ++asked;
            return int(question.buttons.size()) - 1; // the last button cancels
        };
        ScanResultPresenter::analyse(result, Agent::codex);
        QCOMPARE(asked, 1);
        QVERIFY(started.isEmpty());
        // Both files get the block although Codex was asked for, so whichever agent works in the
        // folder later finds the rules.
        for (const QString file : {"/CLAUDE.md", "/AGENTS.md"})
            QVERIFY(TestEnv::readText(folder + file).contains(FunnelHack::rulesBlock(result.startUrl)));
    }

    void buildingParksTheDraftAndOpensTheBuilder()
    {
        const Project project = FunnelHack::createProject("https://www.example.com/webinar", Agent::codex);
        FunnelDraft& draft = FunnelDraft::shared();
        // Gives the draft content of its own, so that building has something to park.
        draft.setName("Alter Entwurf");
        // Counted beforehand because the stash is shared and may already hold drafts; the check is
        // for one more, not for exactly one.
        const qsizetype parked = FunnelDraft::stashed().size();
        // Clears the selection, so the last check cannot pass on a builder item left from earlier.
        DashboardSelection::shared().setItem(std::nullopt);

        ScanResultPresenter::buildFunnel(inProject(project));
        QCOMPARE(FunnelDraft::stashed().size(), parked + 1);
        const FunnelConfig prefill = FunnelHack::builderConfig(inProject(project), project);
        QCOMPARE(draft.config().project.name, prefill.project.name);
        QCOMPARE(draft.config().funnel, prefill.funnel);
        QCOMPARE(draft.config().brand, prefill.brand);
        QCOMPARE(draft.config().project.folder, project.path);
        QVERIFY(draft.folderTouched());
        // The message is built from the font note of the config now in the draft. For this sample
        // the note goes on to name Gotham, the heading font of the webinar scan.
        QCOMPARE(draft.message(), ScanResultPresenter::prefillMessage(draft.config().brand.fontNote));
        QVERIFY(draft.message()->startsWith("Vorausgefüllt aus dem Funnel-Hack: Typ, Seiten, Farben und Schriften. Texte "
                                            "und Bilder bleiben deine eigenen. Vorbild nutzt Gotham"));
        QCOMPARE(DashboardSelection::shared().item(), SidebarItem(SidebarItem::Kind::funnelBuilder));
    }
};

NUBRIK_TEST(ScanResultPresenterTests);
#include "ScanResultPresenterTests.moc"
