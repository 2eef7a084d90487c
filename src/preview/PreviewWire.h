#pragma once
#include "preview/PreviewWebState.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

// What the app and its preview process say to each other: one compact JSON object a line. The
// app asks for web views by a number of its own and steers them; the preview process answers
// with the window to embed, finished loads and the spots clicked while marking. Each side
// decodes strictly and takes nothing it did not expect.
namespace PreviewWire {

// app → preview process: a web view of the site in folder `site`, laid out `cssWidth` wide.
struct Open {
    int web = 0;
    QString site;
    int cssWidth = 0;

    bool operator==(const Open&) const = default;
};
// app → preview process: the web view's page, stamp and marking.
struct Follow {
    int web = 0;
    PreviewWebState::Inputs inputs;

    bool operator==(const Follow&) const = default;
};
// app → preview process: the web view goes.
struct Close {
    int web = 0;

    bool operator==(const Close&) const = default;
};
// preview process → app: the X11 window that shows the web view.
struct Window {
    int web = 0;
    quint32 window = 0;

    bool operator==(const Window&) const = default;
};
// preview process → app: a load or reload of the web view finished.
struct Loaded {
    int web = 0;

    bool operator==(const Loaded&) const = default;
};
// preview process → app: the spot clicked while marking, as the page named it.
struct Picked {
    int web = 0;
    QString spot;

    bool operator==(const Picked&) const = default;
};

using ToProcess = std::variant<Open, Follow, Close>;
using ToApp = std::variant<Window, Loaded, Picked>;

// The line of a message, without its line end.
QByteArray encode(const ToProcess& message);
QByteArray encode(const ToApp& message);
// The message of a line; nothing for anything else (no JSON, an unknown kind, a field missing,
// of the wrong type or out of range).
std::optional<ToProcess> toProcess(const QByteArray& line);
std::optional<ToApp> toApp(const QByteArray& line);

}
