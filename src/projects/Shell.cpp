#include "Shell.h"

QString Shell::quote(const QString& value)
{
    QString inner = value;
    return "'" + inner.replace("'", "'\\''") + "'";
}
