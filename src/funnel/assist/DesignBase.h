#pragma once
#include "core/RawValue.h"

// The design starting point of a web project, recorded as "basis" in ".nb/basis.json".
enum class DesignBase { bausteine, demo1, demo2, prompt, frei };

template <>
struct EnumTable<DesignBase> {
    static constexpr std::array cases{std::pair{DesignBase::bausteine, "bausteine"}, std::pair{DesignBase::demo1, "demo1"},
                                      std::pair{DesignBase::demo2, "demo2"}, std::pair{DesignBase::prompt, "prompt"},
                                      std::pair{DesignBase::frei, "frei"}};
};

namespace DesignBases {
// The two ready-made template bases.
bool isTemplate(DesignBase base);
}
