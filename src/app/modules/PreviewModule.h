#pragma once

// The preview module (bin/nubrik-preview.so): the live preview window with its web engine and
// the self test's live preview. The app loads it on first use (preview/PreviewLauncher);
// programs that link it in (tests, look pictures, benchmarks) call install before their
// QApplication.
namespace PreviewModule {
// Readies the web engine and installs the preview window and the live check in their hooks.
void install();
}
