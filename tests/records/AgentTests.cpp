/*
 * Pins the names, order and pairing of the two agents and how the standard agent is read from the
 * settings. The settings rows write to the shared Defaults, so they depend on the fresh home made
 * before each of them.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "records/Agent.h"

#include <QTest>

class AgentTests : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test and every data row, so a stored agent cannot leak into
    // the next row.
    void init() { TestEnv::freshHome(); }

    void namesAndPairing()
    {
        QCOMPARE(allCases<Agent>(), (QList<Agent>{Agent::claude, Agent::codex}));
        QCOMPARE(label(Agent::claude), QString("Claude Code"));
        QCOMPARE(label(Agent::codex), QString("Codex"));
        QCOMPARE(shortName(Agent::claude), QString("Claude"));
        QCOMPARE(shortName(Agent::codex), QString("Codex"));
        QCOMPARE(other(Agent::claude), Agent::codex);
        QCOMPARE(other(Agent::codex), Agent::claude);
        QCOMPARE(fromRaw<Agent>("Claude"), std::nullopt);
    }

    // Anything but the exact raw value "codex" falls back to claude: a missing setting, another
    // case or an unknown name.
    void standardFromSetting_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<Agent>("agent");
        QTest::newRow("missing") << QVariant() << Agent::claude;
        QTest::newRow("codex") << QVariant("codex") << Agent::codex;
        QTest::newRow("capital C") << QVariant("Codex") << Agent::claude;
        QTest::newRow("claude") << QVariant("claude") << Agent::claude;
        QTest::newRow("other text") << QVariant("gemini") << Agent::claude;
    }
    void standardFromSetting()
    {
        QFETCH(QVariant, stored);
        QFETCH(Agent, agent);
        // An invalid QVariant leaves the setting unwritten, which is the case the row "missing" is
        // about.
        if (stored.isValid())
            Defaults::shared().set(kDefaultAgent, stored);
        QCOMPARE(standardAgent(), agent);
    }
};

NUBRIK_TEST(AgentTests);
#include "AgentTests.moc"
