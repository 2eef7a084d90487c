#pragma once
#include <QString>

// Where the files shipped beside the program lie: <executable>/../share/nubrik when
// installed, else the source tree's resources folder (a build run from its build folder).
namespace Resources {
QString dir();
// The path of a shipped file, e.g. "nubrik-hook.sh"; it may not exist.
QString path(const QString& relative);
}
