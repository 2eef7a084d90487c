#pragma once

// The preview module (bin/nubrik-preview.so): the web engine's side of the live preview (its
// web views, the preview process's work) and the self test's live preview. The preview process
// and the self test load it (preview/PreviewLauncher), and the app only where it cannot embed
// that process's windows; programs that link it in (tests, look pictures, benchmarks) call
// install before their QApplication.
namespace PreviewModule {
// Readies the web engine and installs the module's web views, the preview process's work, the
// preview window and the live check in their hooks.
void install();
}
