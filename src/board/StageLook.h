#pragma once
#include "records/Stage.h"

#include <QString>

// How a stage shows on the board: its column's symbol and the hint of an empty column. The
// title is stageLabel().
namespace StageLook {
// "tray", "flag", "gearshape.2", "eye", "checkmark.circle".
QString symbol(Stage stage);
QString emptyHint(Stage stage);
}
