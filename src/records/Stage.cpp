/*
 * Maps each task stage to its German board column name; a value outside the enum gives an empty
 * string.
 */
#include "Stage.h"

QString stageLabel(Stage stage)
{
    switch (stage) {
    case Stage::backlog: return QStringLiteral("Ideen");
    case Stage::ready: return QStringLiteral("Bereit");
    case Stage::running: return QStringLiteral("In Arbeit");
    case Stage::review: return QStringLiteral("Zum Abnehmen");
    case Stage::done: return QStringLiteral("Fertig");
    }
    return {};
}
