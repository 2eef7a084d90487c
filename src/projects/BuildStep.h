#pragma once
#include "core/RawValue.h"

// The four build stages of a web project, each a task titled "Stufe <n>: <name>".
enum class BuildStep { structure, design, pages, polish };

template <>
struct EnumTable<BuildStep> {
    static constexpr std::array cases{std::pair{BuildStep::structure, "structure"}, std::pair{BuildStep::design, "design"},
                                      std::pair{BuildStep::pages, "pages"}, std::pair{BuildStep::polish, "polish"}};
};
