#include "BasePrep.h"

QString BasePrep::notes(BuildStep, const QString&)
{
    // No design base has been prepared in any project yet.
    return {};
}
