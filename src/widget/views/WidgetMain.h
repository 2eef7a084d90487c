#pragma once

// The `nubrik-widget` process: reads its command line, then either draws one picture
// offscreen (--render) or shows the widget on the desktop, one per user, until it is closed.
namespace WidgetMain {
int run(int argc, char** argv);
}
