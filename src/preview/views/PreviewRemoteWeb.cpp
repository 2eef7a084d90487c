#include "PreviewRemoteWeb.h"
#include "preview/PreviewProcess.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"

#include <QGuiApplication>
#include <QLabel>
#include <QStackedLayout>
#include <QWindow>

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
    last = inputs;
    if (lostAt) {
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

void PreviewRemoteWeb::embed(int shown, quint32 window)
{
    // Only X11 embeds another process's window; elsewhere (offscreen) the view stays unseen.
    if (shown != web || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    embedded = QWindow::fromWinId(window);
    if (!embedded)
        return;
    container = QWidget::createWindowContainer(embedded, this);
    static_cast<QStackedLayout*>(layout())->addWidget(container);
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(container);
}

void PreviewRemoteWeb::fail(int lost, const QString& why)
{
    if (lost != web)
        return;
    // Its window went with the process.
    release(false);
    lostAt = last ? last->stamp : 0;
    message->setText(why);
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(message);
}

void PreviewRemoteWeb::release(bool exists)
{
    if (!container)
        return;
    if (exists) {
        embedded->hide();
        embedded->setParent(nullptr);
    }
    delete container;
    container = nullptr;
    embedded = nullptr;
}
