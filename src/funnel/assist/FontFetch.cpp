#include "FontFetch.h"

QStringList FontFetch::install(const QStringList&, const QString&)
{
    // The download comes with the design helpers; until then the site names its fonts only.
    return {};
}
