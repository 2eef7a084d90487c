#pragma once
#include <QString>

// Stand-in until the shell runner lands on main; replaced by that version on merge.
namespace Shell {
QString quote(const QString& value);
}
