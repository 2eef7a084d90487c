#pragma once
#include "agents/AgentEnv.h"
#include "core/RawValue.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct FunnelConfig;

// The design starting point of a funnel project, chosen by the depth entry "basis" and
// recorded as "basis" in ".nb/basis.json".
enum class DesignBase { bausteine, demo1, demo2, prompt, frei };

template <>
struct EnumTable<DesignBase> {
    static constexpr std::array cases{std::pair{DesignBase::bausteine, "bausteine"}, std::pair{DesignBase::demo1, "demo1"},
                                      std::pair{DesignBase::demo2, "demo2"}, std::pair{DesignBase::prompt, "prompt"},
                                      std::pair{DesignBase::frei, "frei"}};
};

namespace DesignBases {
// Finds a tool on the search path; tests hand in their own.
using ToolFinder = std::function<std::optional<QString>(const QString&)>;

// The card texts of the picker.
QString title(DesignBase base);
QString detail(DesignBase base);
// The source folder of a base that brings one (the kit or a demo); nothing otherwise.
std::optional<QString> folder(DesignBase base);
// The three bases that bring a ready foundation from a source folder.
bool isTemplate(DesignBase base);

// The template studio ("studioPath", else ~/Projects/nb-atelier) and the section kit
// ("bramellPath", else ~/Projects/NB-BRAMELL). Read afresh on every call, never written.
QString studio();
QString bramell();

// The base "basis" names; "frei" when the map, the key or a known value is missing.
DesignBase of(const FunnelConfig& config);
// "prompt" and "frei" always; a base with a source folder when its probe file exists and
// `node` is found. Each call looks afresh.
bool available(DesignBase base, const ToolFinder& find = AgentEnv::find);
// Every available base, in their order.
QList<DesignBase> offered(const ToolFinder& find = AgentEnv::find);
}
