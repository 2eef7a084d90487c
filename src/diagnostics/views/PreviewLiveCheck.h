#pragma once
#include "diagnostics/PreviewChecks.h"

// The self test's live preview: a preview web view as the preview window makes it (its scheme
// handler, marking script and bridge), 390 × 600 and never shown, loads the site's start page
// and marks its heading. Waits in 0.2 s slices, at most 8 s; a web engine that does not come
// up gives what was found so far. Main thread only.
namespace PreviewLiveCheck {
PreviewChecks::Live run(const QString& folder);
// Makes `run` the suite's live view.
void install();
}
