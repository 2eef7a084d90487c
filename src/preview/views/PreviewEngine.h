#pragma once

// What the preview's web engine needs before it starts: the in-process scheme "nbvorschau"
// and shared OpenGL contexts; as root (CI), Chromium's sandbox off for this process, since
// Chromium refuses to start as root with it. Programs that link the preview in (tests, look
// pictures, benchmarks) call it first thing, before their QApplication; the app's preview
// module calls it as it loads, after preview/PreviewLauncher made the shared context.
namespace PreviewEngine {
void prepare();
}
