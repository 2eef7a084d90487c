#pragma once
#include "core/RawValue.h"

// Where a task stands; the order is also the board's columns from left to right.
enum class Stage { backlog, ready, running, review, done };

template <>
struct EnumTable<Stage> {
    static constexpr std::array cases{std::pair{Stage::backlog, "backlog"}, std::pair{Stage::ready, "ready"},
                                      std::pair{Stage::running, "running"}, std::pair{Stage::review, "review"},
                                      std::pair{Stage::done, "done"}};
};

// The board's column name: "Ideen", "Bereit", "In Arbeit", "Zum Abnehmen", "Fertig".
QString stageLabel(Stage stage);
