#pragma once
#include <QString>
#include <QUrl>

// Opens a link in Nubrik: starts the `nubrik` beside this program, else the one on the search
// path, with the link as its only argument; a running Nubrik takes the link over its
// single-instance channel and shows the page, otherwise Nubrik starts.
namespace WidgetOpener {
// The `nubrik` executable to start; empty when there is none.
QString program();
// False when there is no `nubrik` or it cannot be started. Does not wait for it.
bool open(const QUrl& link);
}
