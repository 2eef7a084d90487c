/*
 * Asks the shared PreviewProcess for a web view and lays the window it announces over a message
 * label in a stacked layout. The process's signals reach each frame, so the handlers compare the
 * number they carry with `web` and drop the rest. follow() passes the inputs on, but after fail()
 * it waits for a new stamp before open() asks for another view. Embedding, moving and release all
 * hang on `container` and `embedded`, which are set and cleared together.
 */
#include "PreviewRemoteWeb.h"
#include "platform/Xcb.h"
#include "preview/PreviewProcess.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QStackedLayout>
#include <QWindow>
#include <cstdlib>
#include <memory>

PreviewRemoteWeb::PreviewRemoteWeb(const QString& site, int cssWidth, QWidget* parent)
    : PreviewWebFrame(cssWidth, parent), site(site), message(BrandText::label(QString(), Brand::font(12), Brand::secondary))
{
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setContentsMargins(24, 24, 24, 24);
    // The window shown covers the frame: it draws its own.
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(message);
    PreviewProcess& process = PreviewProcess::shared();
    connect(&process, &PreviewProcess::window, this, &PreviewRemoteWeb::embed);
    connect(&process, &PreviewProcess::failed, this, &PreviewRemoteWeb::fail);
    connect(&process, &PreviewProcess::loaded, this, [this](int done) {
        if (done == web)
            emit loaded();
    });
    connect(&process, &PreviewProcess::picked, this, [this](int from, const QString& spot) {
        if (from == web)
            emit picked(spot);
    });
    open();
}

PreviewRemoteWeb::~PreviewRemoteWeb()
{
    release(true);
    PreviewProcess::shared().close(web);
}

void PreviewRemoteWeb::open()
{
    lostAt.reset();
    message->clear();
    web = PreviewProcess::shared().open(site, cssWidth());
}

void PreviewRemoteWeb::follow(const PreviewWebState::Inputs& inputs)
{
    // Kept even when nothing is sent on: fail() takes the stamp of the loss from here.
    last = inputs;
    if (lostAt) {
        // Lost at stamp 3, further calls with stamp 3 do nothing, even with another page or
        // marking, so a page that ends the process is not started again by each refresh. Stamp 4
        // opens a new view, which then gets these inputs below.
        if (inputs.stamp == *lostAt)
            return;
        open();
    }
    PreviewProcess::shared().follow(web, inputs);
}

QString PreviewRemoteWeb::problem() const
{
    return message->text();
}

void PreviewRemoteWeb::embed(int shown, quint32 id)
{
    // Only X11 embeds another process's window; elsewhere (offscreen) the view stays unseen.
    if (shown != web || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    embedded = QWindow::fromWinId(id);
    if (!embedded)
        return;
    container = QWidget::createWindowContainer(embedded, this);
    static_cast<QStackedLayout*>(layout())->addWidget(container);
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(container);
    // Move events go to the top-level window, not to this frame inside it, so the filter sits
    // there.
    window()->installEventFilter(this);
    tellPlace();
}

bool PreviewRemoteWeb::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::Move)
        tellPlace();
    return PreviewWebFrame::eventFilter(watched, event);
}

// X11 tells a window where it is only when it moves within its parent, and this one's parent
// is the app's window. When that moves, the app tells it, as window managers tell the windows
// they frame; its popups (a page's choice lists and menus) then open beside it.
void PreviewRemoteWeb::tellPlace()
{
    xcb_connection_t* x11 = Xcb::connection();
    if (!x11 || !embedded)
        return;
    const auto id = xcb_window_t(embedded->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x11)).data->root;
    // The window's own corner (0, 0), translated to the root window, is its place on the screen.
    // The replies are allocated with malloc and belong to the caller, hence std::free; they are
    // null on an error, for example when the window is gone.
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> place(
        xcb_translate_coordinates_reply(x11, xcb_translate_coordinates(x11, id, root, 0, 0), nullptr), &std::free);
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> size(
        xcb_get_geometry_reply(x11, xcb_get_geometry(x11, id), nullptr), &std::free);
    if (!place || !size)
        return;
    xcb_configure_notify_event_t moved{};
    moved.response_type = XCB_CONFIGURE_NOTIFY;
    moved.event = id;
    moved.window = id;
    moved.x = place->dst_x;
    moved.y = place->dst_y;
    moved.width = size->width;
    moved.height = size->height;
    xcb_send_event(x11, 0, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&moved));
    // Requests wait in a buffer; without the flush the event could stay there until something else
    // is sent.
    xcb_flush(x11);
}

void PreviewRemoteWeb::fail(int lost, const QString& why)
{
    if (lost != web)
        return;
    // Its window went with the process.
    release(false);
    // Lost before any follow(), there is no stamp yet and 0 stands in, so the first inputs with
    // another stamp open a new view.
    lostAt = last ? last->stamp : 0;
    message->setText(why);
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(message);
}

void PreviewRemoteWeb::release(bool exists)
{
    // Nothing embedded, nothing to undo. This also lets the destructor call it again after fail().
    if (!container)
        return;
    window()->removeEventFilter(this);
    if (exists) {
        // Must come before the container is deleted: the container owns its window and would take
        // it along, though it belongs to the other process.
        embedded->hide();
        embedded->setParent(nullptr);
    }
    delete container;
    container = nullptr;
    embedded = nullptr;
}
