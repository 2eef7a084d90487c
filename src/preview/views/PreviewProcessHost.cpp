#include "PreviewProcessHost.h"
#include "PreviewWeb.h"
#include "platform/Xcb.h"
#include "ui/Brand.h"

#include <QApplication>
#include <QWindow>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
// Where a view waits, unseen, until the app takes its window in.
constexpr QPoint kAway(-20000, -20000);
constexpr QSize kFirstSize(400, 300);
}

int PreviewProcessHost::run(int fd)
{
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) {
        std::fputs("nubrik: --vorschau-prozess braucht den Kanal der App.\n", stderr);
        return 2;
    }
    // The engine's own helpers get nothing of it.
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    PreviewProcessHost host(fd);
    return host.channel.isOpen() ? QApplication::exec() : 2;
}

PreviewProcessHost::PreviewProcessHost(int fd) : channel(fd)
{
    connect(&channel, &PreviewChannel::received, this, &PreviewProcessHost::take);
    connect(&channel, &PreviewChannel::closed, this, &PreviewProcessHost::end);
    qApp->installEventFilter(this);
}

PreviewProcessHost::~PreviewProcessHost()
{
    qApp->removeEventFilter(this);
}

void PreviewProcessHost::take(const QByteArray& line)
{
    const auto message = PreviewWire::toProcess(line);
    if (!message) {
        std::fputs("nubrik: unerwartete Nachricht der App, die Vorschau endet.\n", stderr);
        return channel.close();
    }
    if (const auto* asked = std::get_if<PreviewWire::Open>(&*message)) {
        open(*asked);
    } else if (const auto* follow = std::get_if<PreviewWire::Follow>(&*message)) {
        if (const auto web = webs.find(follow->web); web != webs.end())
            web->second->follow(follow->inputs);
    } else if (const auto* close = std::get_if<PreviewWire::Close>(&*message)) {
        webs.erase(close->web);
    }
}

void PreviewProcessHost::open(const PreviewWire::Open& asked)
{
    auto& web = webs[asked.web];
    web = std::make_unique<PreviewWeb>(asked.site, asked.cssWidth);
    // A window the window manager leaves alone: the app places it inside its own.
    web->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    web->setAutoFillBackground(true);
    QPalette colours = web->palette();
    colours.setColor(QPalette::Window, Brand::bg);
    web->setPalette(colours);
    web->resize(kFirstSize);
    web->move(kAway);
    web->show();
    const int id = asked.web;
    connect(web.get(), &PreviewWebFrame::loaded, this,
            [this, id] { channel.send(PreviewWire::encode(PreviewWire::Loaded{id})); });
    connect(web.get(), &PreviewWebFrame::picked, this,
            [this, id](const QString& spot) { channel.send(PreviewWire::encode(PreviewWire::Picked{id, spot})); });
    channel.send(PreviewWire::encode(PreviewWire::Window{id, quint32(web->winId())}));
}

bool PreviewProcessHost::eventFilter(QObject* watched, QEvent* event)
{
    // The app's window manager gives the keyboard to the app's window; a click in a view
    // takes it on to the view's own.
    if (event->type() != QEvent::MouseButtonPress || !watched->isWindowType())
        return false;
    xcb_connection_t* x11 = Xcb::connection();
    for (const auto& web : webs)
        if (x11 && web.second->windowHandle() == watched) {
            xcb_set_input_focus(x11, XCB_INPUT_FOCUS_PARENT, xcb_window_t(web.second->winId()), XCB_CURRENT_TIME);
            xcb_flush(x11);
        }
    return false;
}

void PreviewProcessHost::end()
{
    // The views go while the engine still runs.
    webs.clear();
    QCoreApplication::quit();
}
