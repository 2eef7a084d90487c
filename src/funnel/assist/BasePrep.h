#pragma once
#include <QStringList>
#include <optional>

enum class BuildStep;
struct FunnelConfig;

// The design starting point prepared in a project folder.
namespace BasePrep {

// What ".nb/basis.json" records about the prepared design base.
struct Info {
    QString basis;
    bool dunkel = false;
    std::optional<QString> stil;
    std::optional<QString> look;
    std::optional<QString> quelle;

    bool operator==(const Info&) const = default;
};

// The record in "<project>/.nb/basis.json"; nothing when it is missing or does not decode.
std::optional<Info> info(const QString& projectPath);

// Whether the project's recorded design base is one of the template bases.
bool hasTemplateBase(const QString& projectPath);

// The prompt section for a build step on a template design base; empty otherwise.
QString notes(BuildStep step, const QString& projectPath);

// The briefing lines about the chosen design starting point, ready to append; empty while
// nothing is chosen.
QString brief(const FunnelConfig& config);

// Short German findings about template material still in the built site. Blocking.
QStringList leftovers(const QString& projectPath);
}
