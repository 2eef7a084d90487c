#pragma once
#include "core/RawValue.h"

#include <QStringList>

// What a project is; website and funnel are the web kinds.
enum class ProjectKind { website, funnel, software, other };

template <>
struct EnumTable<ProjectKind> {
    static constexpr std::array cases{std::pair{ProjectKind::website, "website"}, std::pair{ProjectKind::funnel, "funnel"},
                                      std::pair{ProjectKind::software, "software"}, std::pair{ProjectKind::other, "other"}};
};

namespace ProjectKinds {
QString label(ProjectKind kind);
bool isWeb(ProjectKind kind);
// The standing rules the agents get, one sentence each.
QStringList rules(ProjectKind kind);
// A kind for a project that has none, from marker files in `path` and words in `goal`.
ProjectKind guess(const QString& path, const QString& goal);
}
