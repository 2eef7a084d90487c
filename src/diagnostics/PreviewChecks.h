#pragma once
#include <QString>
#include <functional>

// Sections "Vorschau" and "Online stellen": which pages the live preview lists, how its
// addresses map to files (never one outside the project), change detection, a real web view
// that loads a page with its stylesheet through the preview scheme and names a marked spot,
// the rework text from preview notes; and that only the site goes online, also as a ZIP.
// Each works in a scratch folder of its own and removes it at its end.
namespace PreviewChecks {

// What the live web view found: the heading's computed colour and the spot the marking
// script picked; each empty when nothing came.
struct Live {
    QString colour;
    QString picked;
};
// Loads "index.html" of the site folder in a real, never-shown web view with the preview's
// scheme handler and marking script, and marks its heading. The web engine is the screens'
// side: the program sets this before the suite runs; while unset the check fails.
std::function<Live(const QString& folder)>& liveView();

void preview();
void publishing();
}
