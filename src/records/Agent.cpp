/*
 * Maps the two agents to their display texts and reads the default one from the settings. Each
 * two-way choice tests for one agent and treats the rest as the other, so a third agent would need
 * changes throughout.
 */
#include "Agent.h"

const Defaults::Key kDefaultAgent{"defaultAgent", Defaults::Type::String, QString()};

QString label(Agent agent)
{
    return agent == Agent::claude ? QStringLiteral("Claude Code") : QStringLiteral("Codex");
}

QString shortName(Agent agent)
{
    return agent == Agent::claude ? QStringLiteral("Claude") : QStringLiteral("Codex");
}

QList<std::pair<QString, QString>> agentChoices()
{
    QList<std::pair<QString, QString>> out;
    for (const Agent agent : allCases<Agent>())
        out.append({label(agent), rawValue(agent)});
    return out;
}

Agent other(Agent agent)
{
    return agent == Agent::claude ? Agent::codex : Agent::claude;
}

Agent standardAgent()
{
    const auto stored = Defaults::shared().stored(kDefaultAgent);
    // With nothing stored, the test of `stored` fails first and the answer is claude; the
    // comparison is case-sensitive, so "Codex" gives claude too.
    return stored && stored->toString() == QLatin1String("codex") ? Agent::codex : Agent::claude;
}
