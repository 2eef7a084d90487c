#pragma once
#include "projects/FunnelConfig.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// Six openings for a funnel's first page, each a headline and a sub-line from its own angle,
// asked of `claude` once. `ask` blocks: off the main thread.
namespace HookIdeas {
struct Idea {
    QString winkel;
    QString titel;
    QString unterzeile;
    bool operator==(const Idea&) const = default;
};

// What the depth entry "einstieg" holds for the idea: "<titel> — <unterzeile>".
QString choiceText(const Idea& idea);
// Three lines of instructions, an empty line, then the briefing.
QString prompt(const FunnelConfig& config);
// The ideas of the reply; nothing without a JSON object. Blocks up to 150 s.
std::optional<QList<Idea>> ask(const FunnelConfig& config);
// The first six ideas with a headline under "ideen".
QList<Idea> parse(const std::optional<QJsonObject>& reply);
}
