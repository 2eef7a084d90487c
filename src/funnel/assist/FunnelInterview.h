#pragma once
#include <QJsonObject>
#include <QStringList>
#include <optional>

struct FunnelConfig;

// Follow-up questions for the interview with the client, where the briefing would give an
// interchangeable page: a one-shot `claude` call.
namespace FunnelInterview {
// Up to five questions as the agent wrote them; nothing without a usable reply. Blocks up to 120 s.
std::optional<QStringList> ask(const FunnelConfig& config);
// The first five texts of "fragen"; nothing when it is no list of texts.
std::optional<QStringList> parse(const std::optional<QJsonObject>& reply);
}
