/*
 * Checks which agent a pipeline task gets and when the user is offered the other one instead.
 * AgentResolver and AgentSuggest reach projects and rate limits through replaceable upcalls, so
 * the tests plug in lambdas and need neither a project store nor a running agent. Those upcalls
 * are shared by the whole process, and settings live in the home folder, which is why init()
 * renews both before each test. The table-driven test passes every input to the hint function
 * directly, while later tests let the task overload gather the same inputs itself.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentResolver.h"
#include "runs/AgentSuggest.h"
#include "core/NubrikError.h"
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QLocale>
#include <QTest>

namespace {

// Has to match the text of the "bilder" rule character for character, because hints() compares
// whole Hint values.
const QString kImages = "Tipp: Codex kann Bilder direkt erzeugen. Diesmal an Codex geben?";
// 14:05 local time, shown the way the user's locale shows times.
const QDateTime kReset(QDate(2025, 6, 1), QTime(14, 5));
// Built from the same 14:05 as kReset and formatted by the current locale, so the expected
// sentence fits whether the machine shows 14:05 or 2:05 PM.
const QString kResetText = QLocale().toString(QTime(14, 5), QLocale::ShortFormat);

// Leaves task.agent, the agent of the last run, untouched; tests that depend on it set it
// themselves.
PipelineTask taskIn(const Project& project, std::optional<Agent> override = std::nullopt)
{
    PipelineTask task;
    task.projectID = project.id;
    task.agentOverride = override;
    return task;
}

void lookUp(const QList<Project>& projects)
{
    // The list is captured by value because the callers pass temporaries that are gone when the
    // resolver calls back. An unknown id yields nullopt, the case of a task whose project can't be
    // found.
    AgentResolver::upcalls().project = [projects](const QUuid& id) -> std::optional<Project> {
        for (const Project& project : projects)
            if (project.id == id)
                return project;
        return std::nullopt;
    };
}

}

class AgentSuggestTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestEnv::freshHome();
        AgentResolver::upcalls().project = {};
        AgentSuggest::upcalls() = {};
    }
    void cleanupTestCase()
    {
        AgentResolver::upcalls().project = {};
        AgentSuggest::upcalls() = {};
    }

    // Pins the order of precedence: the task's override, then the project's agent, then the
    // default agent setting, then Claude. projectAgent() skips the first step, so a Claude project
    // with a Codex override still answers Claude there.
    void agentOfTask()
    {
        Project claudeProject;
        claudeProject.agent = Agent::claude;
        Project codexProject;
        codexProject.agent = Agent::codex;
        const Project noAgent;
        lookUp({claudeProject, codexProject, noAgent});

        QCOMPARE(AgentResolver::agent(taskIn(claudeProject, Agent::codex)), Agent::codex);
        QCOMPARE(AgentResolver::projectAgent(taskIn(claudeProject, Agent::codex)), Agent::claude);
        QCOMPARE(AgentResolver::agent(taskIn(codexProject)), Agent::codex);
        QCOMPARE(AgentResolver::agent(taskIn(noAgent)), Agent::claude);
        // The agent of the last run is a record and no choice: with no override and no project
        // agent the answer stays Claude although Codex ran last.
        PipelineTask lastRunByCodex = taskIn(noAgent);
        lastRunByCodex.agent = Agent::codex;
        QCOMPARE(AgentResolver::agent(lastRunByCodex), Agent::claude);

        // With the setting at "codex" the same project without an agent now resolves to Codex. The
        // second check uses a project that lookUp() wasn't given, so the setting also covers a
        // failed lookup.
        Defaults::shared().set(kDefaultAgent, "codex");
        QCOMPARE(AgentResolver::agent(taskIn(noAgent)), Agent::codex);
        QCOMPARE(AgentResolver::projectAgent(taskIn(Project())), Agent::codex);
    }

    // Rows are ordered by rule: keywords, limit, second opinion. When the id column is empty,
    // hints() stops before it reads text and proposed, so the values there are mere fillers.
    void hints_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<Agent>("current");
        QTest::addColumn<std::optional<Agent>>("lastAgent");
        QTest::addColumn<int>("sentBack");
        QTest::addColumn<double>("fiveHour"); // the current agent's windows in percent; below 0: not known
        QTest::addColumn<double>("week");
        QTest::addColumn<bool>("withReset");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QString>("id"); // empty: no hint
        QTest::addColumn<QString>("text");
        QTest::addColumn<Agent>("proposed");

        // Typed as the column's optional, since a bare std::nullopt would not match the type that
        // addColumn declared for lastAgent.
        const std::optional<Agent> none;
        const QString limitText = "Claude ist fast am Limit (Reset " + kResetText + "). Diesmal an Codex geben?";
        QTest::newRow("keyword for codex") << "Logo-Variante und Fotos" << Agent::claude << none << 0 << -1.0 << -1.0 << false
                                           << QStringList{} << "bilder" << kImages << Agent::codex;
        // Keywords match as parts of words: "Abbildung" is enough, without a separate word for it.
        QTest::newRow("keyword inside a word") << "Abbildung tauschen" << Agent::claude << none << 0 << -1.0 << -1.0 << false
                                               << QStringList{} << "bilder" << kImages << Agent::codex;
        // The title matches as in the first row, but the rule's agent is already the current one,
        // so there is nothing to propose.
        QTest::newRow("rule proposes the current agent") << "Logo-Variante und Fotos" << Agent::codex << none << 0 << -1.0
                                                         << -1.0 << false << QStringList{} << "" << "" << Agent::claude;
        // Switching off one rule doesn't end the search: "Fotos" is passed over and the 90 percent
        // window then produces the limit hint.
        QTest::newRow("rule switched off, limit follows") << "Fotos" << Agent::claude << none << 0 << 90.0 << -1.0 << true
                                                          << QStringList{"bilder"} << "limit" << limitText << Agent::codex;
        // The threshold is inclusive: 85.0 gives a hint, while 84.9 in a row below gives none.
        QTest::newRow("exactly 85 percent") << "Text" << Agent::claude << none << 0 << 85.0 << -1.0 << true << QStringList{} << "limit"
                                            << limitText << Agent::codex;
        // The larger of the two shares decides: 50 and 90 count as 90, which is over 85.
        QTest::newRow("the fuller week counts") << "Text" << Agent::claude << none << 0 << 50.0 << 90.0 << true << QStringList{}
                                                << "limit" << limitText << Agent::codex;
        // Unknown shares are not taken as full. Since both are below 0, the reset time isn't
        // stored either.
        QTest::newRow("no share known") << "Text" << Agent::claude << none << 0 << -1.0 << -1.0 << true << QStringList{} << ""
                                        << "" << Agent::claude;
        QTest::newRow("84.9 percent") << "Text" << Agent::claude << none << 0 << 84.9 << 10.0 << true << QStringList{} << "" << ""
                                      << Agent::claude;
        // Without a reset time the parenthesis disappears from the sentence instead of staying
        // empty.
        QTest::newRow("codex full, no reset time") << "Text" << Agent::codex << none << 0 << 100.0 << -1.0 << false << QStringList{}
                                                   << "limit" << "Codex ist fast am Limit. Diesmal an Claude geben?"
                                                   << Agent::claude;
        QTest::newRow("limit switched off") << "Text" << Agent::claude << none << 0 << 99.0 << -1.0 << true << QStringList{"limit"}
                                            << "" << "" << Agent::claude;
        QTest::newRow("sent back once") << "Text" << Agent::claude << std::optional(Agent::claude) << 1 << -1.0 << -1.0 << false
                                        << QStringList{} << "" << "" << Agent::claude;
        // Two returns would be enough, but the last run was by Codex and Claude is now chosen, so
        // the second opinion is already under way.
        QTest::newRow("sent back twice, user already switched") << "Text" << Agent::claude << std::optional(Agent::codex) << 2
                                                                << -1.0 << -1.0 << false << QStringList{} << "" << "" << Agent::claude;
        QTest::newRow("sent back twice, same agent") << "Text" << Agent::claude << std::optional(Agent::claude) << 2 << -1.0
                                                     << -1.0 << false << QStringList{} << "zweite-meinung"
                                                     << "Zweite Meinung? An Codex geben." << Agent::codex;
        // A missing last agent doesn't count as a switch, so three returns lead to the hint.
        QTest::newRow("sent back three times, never run") << "Text" << Agent::codex << none << 3 << -1.0 << -1.0 << false
                                                          << QStringList{} << "zweite-meinung"
                                                          << "Zweite Meinung? An Claude geben." << Agent::claude;
        QTest::newRow("second opinion switched off") << "Text" << Agent::claude << none << 2 << -1.0 << -1.0 << false
                                                     << QStringList{"zweite-meinung"} << "" << "" << Agent::claude;
    }
    void hints()
    {
        QFETCH(QString, title);
        QFETCH(Agent, current);
        QFETCH(std::optional<Agent>, lastAgent);
        QFETCH(int, sentBack);
        QFETCH(double, fiveHour);
        QFETCH(double, week);
        QFETCH(bool, withReset);
        QFETCH(QStringList, disabled);
        QFETCH(QString, id);
        QFETCH(QString, text);
        QFETCH(Agent, proposed);
        // Both windows share one reset time, so limitText fits whichever of them decides.
        const std::optional<QDateTime> reset = withReset ? std::optional(kReset) : std::nullopt;
        AgentSuggest::Limits limits;
        RateLimits& own = limits[current];
        // Zero is a known share; only negative values leave the window unset, as an agent without
        // figures would.
        if (fiveHour >= 0) {
            own.fiveHour = fiveHour;
            own.fiveHourReset = reset;
        }
        if (week >= 0) {
            own.sevenDay = week;
            own.sevenDayReset = reset;
        }
        // A nearly full window of the other agent plays no part.
        limits[other(current)].sevenDay = 99;
        const auto hint = AgentSuggest::hint(title, "", current, lastAgent, sentBack, limits, true,
                                             QSet<QString>(disabled.begin(), disabled.end()));
        if (id.isEmpty()) {
            QCOMPARE(hint, std::nullopt);
            return;
        }
        QCOMPARE(hint, (AgentSuggest::Hint{id, text, proposed}));
    }

    // The match covers the details and ignores case: "FOTO" triggers the rule. With five returns a
    // second opinion would be due as well, so the result also shows that the keyword rule comes
    // first. Passing false as the enabled flag silences everything.
    void detailsCountAndHintsCanBeOff()
    {
        const auto hint = AgentSuggest::hint("Startseite", "Ein FOTO oben", Agent::claude, std::nullopt, 5, {}, true, {});
        QCOMPARE(hint ? hint->id : QString(), QString("bilder"));
        QCOMPARE(AgentSuggest::hint("Fotos", "", Agent::claude, std::nullopt, 5, {}, false, {}), std::nullopt);
    }

    void settings()
    {
        QVERIFY(AgentSuggest::enabled());
        // Same key name as the real setting but of type String, which puts a non-boolean value in
        // its place. "nein" is not read as off; only a stored false switches hints off.
        const Defaults::Key suggestAsText{"suggestAgent", Defaults::Type::String, QString()};
        Defaults::shared().set(suggestAsText, "nein");
        QVERIFY(AgentSuggest::enabled());
        const Defaults::Key suggestAgent{"suggestAgent", Defaults::Type::Bool, true};
        Defaults::shared().set(suggestAgent, false);
        QVERIFY(!AgentSuggest::enabled());

        AgentSuggest::setRule("limit", false);
        AgentSuggest::setRule("bilder", false);
        // Switching a rule off twice must leave one entry, and below, switching on a rule that was
        // never off must change nothing.
        AgentSuggest::setRule("limit", false);
        QCOMPARE(AgentSuggest::disabledRules(), (QSet<QString>{"limit", "bilder"}));
        AgentSuggest::setRule("limit", true);
        AgentSuggest::setRule("zweite-meinung", true);
        QCOMPARE(AgentSuggest::disabledRules(), QSet<QString>{"bilder"});
    }

    // The overload for a task collects agent, limits, number of returns and settings by itself;
    // each step below changes one source and expects the hint to follow.
    void hintOfTask()
    {
        Project project;
        project.agent = Agent::claude;
        lookUp({project});
        PipelineTask task = taskIn(project);
        task.title = "Hero-Bild";
        QCOMPARE(AgentSuggest::hint(task)->id, QString("bilder"));

        // The title still contains "Bild", so this rule has to go before the limit can show. The
        // upcall then reports 92 percent for Claude and nothing for Codex.
        AgentSuggest::setRule("bilder", false);
        AgentSuggest::upcalls().limits = [](Agent agent) -> std::optional<RateLimits> {
            RateLimits limits;
            limits.sevenDay = 92;
            return agent == Agent::claude ? std::optional(limits) : std::nullopt;
        };
        QCOMPARE(AgentSuggest::hint(task)->text, QString("Claude ist fast am Limit. Diesmal an Codex geben?"));

        // Now Codex is both chosen and last used, its limits are unknown, and two feedback entries
        // count as two returns, which leaves the second opinion.
        task.agentOverride = Agent::codex;
        task.agent = Agent::codex;
        task.feedback = {"Zu dunkel", "Immer noch zu dunkel"};
        QCOMPARE(AgentSuggest::hint(task)->text, QString("Zweite Meinung? An Claude geben."));

        const Defaults::Key suggestAgent{"suggestAgent", Defaults::Type::Bool, true};
        Defaults::shared().set(suggestAgent, false);
        QCOMPARE(AgentSuggest::hint(task), std::nullopt);
    }

    // The table holds only keyword rules; "limit" and "zweite-meinung" are not in it, though
    // setRule() accepts their ids too. The JSON round trip must give an equal rule, and a rule
    // without its text is refused with an exception instead of being loaded half empty.
    void ruleTable()
    {
        QCOMPARE(AgentSuggest::rules().size(), 1);
        const SuggestionRule& images = AgentSuggest::rules().first();
        QCOMPARE(images.id, QString("bilder"));
        QCOMPARE(images.agent, Agent::codex);
        QCOMPARE(images.keywords.size(), 9);
        QCOMPARE(SuggestionRule::fromJson(images.toJson()), images);
        QJsonObject withoutText = images.toJson();
        withoutText.remove("text");
        QVERIFY_THROWS_EXCEPTION(NubrikError, SuggestionRule::fromJson(withoutText));
    }
};

NUBRIK_TEST(AgentSuggestTests);
#include "AgentSuggestTests.moc"
