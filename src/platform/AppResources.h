#pragma once
#include <QString>

// Files that ship beside the program (scripts, the page check, the scan engine): in
// `<executable folder>/../share/nubrik/` when Nubrik is installed, else in the source tree's
// resources/ folder.
namespace AppResources {
// The installed copy of `relative` when it exists, else its place in the source tree
// (whether that exists or not).
QString file(const QString& relative);
}
