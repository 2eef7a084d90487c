#pragma once

// What the preview's web engine needs before the application object exists: the in-process
// scheme "nbvorschau" and shared OpenGL contexts; as root (CI), Chromium's sandbox off for
// this process, since Chromium refuses to start as root with it. Called once, first thing, by
// every program that may show a preview (the app, the tests, the look pictures).
namespace PreviewEngine {
void prepare();
}
