#pragma once
#include "projects/DesignBase.h"

#include <QJsonObject>
#include <QStringList>
#include <optional>

enum class BuildStep;
enum class FunnelType;
struct FunnelConfig;

// The design starting point of a funnel project: putting the chosen base into the project
// folder once, the record of it in ".nb/basis.json", and the texts that follow from it (the
// agent's instructions per build step, the briefing lines, template material left in the
// built site). Stateless; `prepare` and `leftovers` block, the rest only read small files.
namespace BasePrep {

// What ".nb/basis.json" records about the prepared design base.
struct Info {
    QString basis;
    bool dunkel = false;
    std::optional<QString> stil;
    std::optional<QString> look;
    std::optional<QString> quelle;

    bool operator==(const Info&) const = default;
    // Compact, keys sorted, absent ones left out.
    QByteArray encode() const;
};

// The record in "<project>/.nb/basis.json"; nothing when it is missing or does not decode.
std::optional<Info> info(const QString& projectPath);

// Whether the project's recorded design base is one of the template bases.
bool hasTemplateBase(const QString& projectPath);

// True exactly when the depth entry "modus" is "dunkel".
bool isDark(const FunnelConfig& config);

// The recipe the section kit builds a starter site from: the type's pages and sections with
// the kit's look and motion.
QJsonObject recipe(FunnelType type, const QString& look, const QString& motion);

// Puts the configuration's design base into `dir` and records it, once per project: the kit's
// starter site or a demo's tracked files (never over an existing file), then installs and
// builds it. Returns a German warning for the user, or nothing. Blocks for up to about five
// minutes of child processes: never call it on the main thread. `find` looks up node, git
// and npm; tests hand in their own.
std::optional<QString> prepare(const FunnelConfig& config, const QString& dir,
                               const DesignBases::ToolFinder& find = AgentEnv::find);

// The prompt section for a build step on a template design base; empty otherwise.
QString notes(BuildStep step, const QString& projectPath);

// The briefing lines about the chosen design starting point, each ending in a line break;
// empty while nothing is chosen.
QString brief(const FunnelConfig& config);

// German findings about texts and images of the template still in the built site. Blocking.
QStringList leftovers(const QString& projectPath);
}
