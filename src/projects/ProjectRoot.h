#pragma once
#include "core/Defaults.h"

#include <QString>

// Where new projects go and how names become folder names.
namespace ProjectRoot {
// The parent folder for new projects chosen by the user (settings page, setup assistant).
extern const Defaults::Key kSetting;

// The "projectRoot" setting as stored (even when empty), else ~/Projects; read anew each time.
QString path();
// The default folder of a new project: `path()` joined with `folderName(name)`.
QString folder(const QString& name);
// Lower case, blanks to "-", only letters, digits, "-" and "_" kept; "projekt" when nothing is left.
QString folderName(const QString& name);
// Lower case, every run of other characters than letters and digits as one "-", none at the
// ends, at most 40 characters; empty when the text has no letter or digit. Names worktrees.
QString slug(const QString& text);
}
