// Any output of a background run, line by line, through the stream parser for both agents:
// it never throws, the agent never changes how a line reads, and no step outgrows its bound.
#include "FuzzCheck.h"
#include "agents/AgentStreamParser.h"

#include <cstdint>

namespace {
bool sameSteps(const AgentStreamParser::Parsed& a, const AgentStreamParser::Parsed& b)
{
    if (a.session != b.session || a.steps.size() != b.steps.size())
        return false;
    for (qsizetype i = 0; i < a.steps.size(); ++i)
        if (a.steps[i].kind != b.steps[i].kind || a.steps[i].text != b.steps[i].text)
            return false;
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray output(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& line : output.split('\n')) {
        const auto claude = AgentStreamParser::parse(line, Agent::claude);
        FUZZ_CHECK(sameSteps(claude, AgentStreamParser::parse(line, Agent::codex)));
        for (const auto& step : claude.steps) {
            FUZZ_CHECK(!step.id.isNull());
            FUZZ_CHECK(step.text.size() <= BackgroundRunStep::kMaxTextUnits + BackgroundRunStep::kCutMark.size());
        }
    }
    return 0;
}
