#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// Folder paths as the funnel builder and other forms store and show them, the verdict on a
// target folder, and the two open panels (through FilePanel). Main thread.
namespace FolderCheck {
// Trimmed of blanks and line breaks; a leading "~" or "~user" becomes that home folder.
// An empty result stays empty; any other text comes back unchanged.
QString expand(const QString& path);
// The expanded path with the user's home folder at its start shortened to "~"; "" stays "".
QString display(const QString& path);

enum class Status { noPath, willCreate, empty, hasProject, notEmpty, notWritable, isFile };
// False for the states that block a target folder: noPath, notWritable, isFile.
bool ok(Status status);
// True for a folder that already holds something: hasProject, notEmpty.
bool warn(Status status);

// The verdict on a target folder, typed or stored form. A path that is not absolute after
// expansion is noPath; below a file or an unwritable folder is notWritable. Reads at most one
// entry of the folder and looks up the project markers by name, so a large folder costs the same.
Status status(const QString& path);

// The path itself when something exists there, else its nearest existing ancestor; a relative
// path whose components are used up ends at "/". Always ends.
QString nearestExistingAncestor(const QString& path);

// The folder panel opened in the nearest existing ancestor of `start` (expanded), its accept
// button labelled `prompt`. A chosen folder is recorded in RecentFolders and returned; nothing
// when cancelled or when no panel is installed.
std::optional<QString> pick(const QString& start, const QString& prompt);
// The file panel for one file with one of `types` (lower-case extensions without the dot; any
// file when empty). Recent folders are not touched.
std::optional<QString> pickFile(const QStringList& types);
// The panel's name filter for `types`, matching any letter case ("*.[pP][nN][gG]"); "" for any file.
QString nameFilter(const QStringList& types);
}
