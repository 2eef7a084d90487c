#pragma once
#include "core/RawValue.h"

#include <QString>
#include <optional>

// The four build stages of a web project, each a task titled "Stufe <n>: <name>".
enum class BuildStep { structure, design, pages, polish };

template <>
struct EnumTable<BuildStep> {
    static constexpr std::array cases{std::pair{BuildStep::structure, "structure"}, std::pair{BuildStep::design, "design"},
                                      std::pair{BuildStep::pages, "pages"}, std::pair{BuildStep::polish, "polish"}};
};

namespace BuildSteps {
// "Struktur und Texte", "Design-Richtung", "Seiten bauen", "Feinschliff".
QString title(BuildStep step);
// 1 to 4 in step order.
int position(BuildStep step);
// "Stufe <position>: <title>".
QString taskTitle(BuildStep step);
// Whether a built site exists after this step that can be checked.
bool hasSite(BuildStep step);
// The step after this one; nothing after the last.
std::optional<BuildStep> next(BuildStep step);
// The fixed instructions a new step task carries as its details.
QString instructions(BuildStep step);
}
