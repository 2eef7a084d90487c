#pragma once
#include <QString>

// Folder paths as the funnel builder stores and shows them. Nothing here looks at the disk.
namespace FolderCheck {
// Trimmed of blanks and line breaks; a leading "~" or "~user" becomes that home folder.
// An empty result stays empty; any other text comes back unchanged.
QString expand(const QString& path);
// The expanded path with the user's home folder at its start shortened to "~"; "" stays "".
QString display(const QString& path);
}
