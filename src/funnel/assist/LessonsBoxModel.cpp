/*
 * Derives visibility and the count label from the given store on each call, so the box keeps no
 * copy that could become outdated.
 */
#include "LessonsBoxModel.h"

bool LessonsBoxModel::shown(const Lessons& lessons)
{
    return !lessons.rules().isEmpty();
}

std::optional<QString> LessonsBoxModel::groupLabel(const Lessons& lessons)
{
    const qsizetype confirmed = lessons.active().size();
    if (confirmed == 0)
        return std::nullopt;
    return QString::number(confirmed) + QStringLiteral(" gemerkte Regel") + (confirmed == 1 ? QString() : QStringLiteral("n"));
}
