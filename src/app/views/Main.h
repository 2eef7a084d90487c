#pragma once

// The `nubrik` process: chooses the display platform, makes the application object,
// registers the fonts, keeps one instance per user and runs the app until it quits.
// The diagnostic modes (`--funnel-export <folder>`, `--selftest`) and the preview process
// (`--vorschau-prozess <fd>`, started by the app) run instead of the app and end.
namespace Main {
int run(int argc, char** argv);
}
