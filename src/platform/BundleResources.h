#pragma once
#include <QString>

// Where the files Nubrik ships beside its executable lie (scripts, fonts, icons, images):
// <executable>/../share/nubrik when installed, else the source tree's resources/.
namespace BundleResources {
QString dir();
// `relative` joined onto dir(), e.g. "fonts".
QString path(const QString& relative);
}
