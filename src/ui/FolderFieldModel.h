#pragma once
#include "ui/FolderCheck.h"

#include <QColor>
#include <QString>

// The folder field's rules without widgets: its status line and how a chosen folder enters it.
namespace FolderFieldModel {
struct StatusLine {
    QString text;
    QString symbol;
    QColor color;
};
// The line under the field for a verdict; symbol and colour follow ok() and warn().
StatusLine statusLine(FolderCheck::Status status);

// A folder chosen in the panel, the recent menu or by a drop: recorded as recent (the folder
// itself) and returned with `appendName` as one more component when that is not blank.
QString choose(const QString& folder, const QString& appendName);
// The folder a dropped local path gives: an existing folder itself, else its parent.
QString droppedFolder(const QString& localPath);
}
