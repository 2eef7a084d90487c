#pragma once

// The `nubrik` process: chooses the display platform, makes the application object,
// registers the fonts, keeps one instance per user and runs the app until it quits.
// `--funnel-export <folder>` only writes the funnel files and ends.
namespace Main {
int run(int argc, char** argv);
}
