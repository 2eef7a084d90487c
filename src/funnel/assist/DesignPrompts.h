#pragma once
#include "projects/FunnelConfig.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// Three different design prompts fitting a funnel's briefing, asked of `claude` once. `ask`
// blocks: off the main thread.
namespace DesignPrompts {
struct Item {
    QString name;
    QString why;
    QString text;
    bool operator==(const Item&) const = default;
};

// The instructions with the tone ("modus", "hell" when unset) and the chosen style kind's
// rules, an empty line, then the briefing.
QString prompt(const FunnelConfig& config);
// The proposals of the reply; nothing without a JSON object. Blocks up to 180 s.
std::optional<QList<Item>> ask(const FunnelConfig& config);
// The first three complete proposals under "prompts".
QList<Item> parse(const std::optional<QJsonObject>& reply);
}
