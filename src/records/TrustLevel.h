#pragma once
#include "core/RawValue.h"

#include <QStringList>

// How freely an agent may act in a project; a project without one counts as `normal`.
enum class TrustLevel { careful, normal, free };

template <>
struct EnumTable<TrustLevel> {
    static constexpr std::array cases{std::pair{TrustLevel::careful, "careful"}, std::pair{TrustLevel::normal, "normal"},
                                      std::pair{TrustLevel::free, "free"}};
};

namespace TrustLevels {
QString label(TrustLevel level);
QString detail(TrustLevel level);
// The permission mode a headless `claude` run gets.
QString claudeMode(TrustLevel level);
// The `claude` permission patterns pre-allowed for a headless run, in order.
QStringList allowedTools(TrustLevel level);
}
