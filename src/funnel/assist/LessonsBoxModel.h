#pragma once
#include "projects/Lessons.h"

#include <QString>
#include <optional>

// What the lessons box shows: proposals to confirm or reject, and the confirmed rules folded
// away under a count. Its buttons call Lessons::accept and Lessons::remove directly.
namespace LessonsBoxModel {
inline const QString title = QStringLiteral("Regel merken?");
inline const QString explanation =
    QStringLiteral("Aus deinen Änderungswünschen. Was du bestätigst, gilt für alle künftigen Seiten.");
inline const QString deleteTip = QStringLiteral("Regel löschen");

// The box takes no space while the store holds no rule at all.
bool shown(const Lessons& lessons);
// "1 gemerkte Regel", "2 gemerkte Regeln"; nothing without a confirmed rule (no group then).
std::optional<QString> groupLabel(const Lessons& lessons);
}
