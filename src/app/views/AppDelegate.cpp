#include "AppDelegate.h"
#include "app/Brand.h"
#include "app/StatusController.h"
#include "platform/views/TrayIcon.h"

#include <QApplication>
#include <QMenu>

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
    , feed([this] { return widgetInputs(); })
{
    connect(&signalsOfUnix, &UnixSignals::quitRequested, this, [this] { requestQuit(false); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    setupStatusItem();
}

void AppDelegate::setupStatusItem()
{
    statusMenu.reset(buildStatusMenu());
    tray = new TrayIcon(statusMenu.get(), this);
    tray->setImage(Brand::statusImage(Qt::white, 2));
    // The status panel opens here once it exists; until then a left click shows the menu too.
    connect(tray, &TrayIcon::leftClicked, this, [this] { statusMenu->popup(tray->anchor()); });
    smart = new StatusController([this] { return statusFacts(); }, &feed, &launcher, this);
    connect(smart, &StatusController::applied, tray, [this](const StatusFacts& facts) {
        if (!TrayIcon::available())
            return;
        tray->setImage(StatusController::image(facts.waiting, facts.working, facts.voice, 2));
        tray->setToolTip(facts.toolTip());
    });
    smart->start();
}

QMenu* AppDelegate::buildStatusMenu()
{
    auto* menu = new QMenu;
    menu->addAction(QStringLiteral("NUBRIK ") + Brand::version())->setEnabled(false);
    menu->addSeparator();
    QAction* quit = menu->addAction(QStringLiteral("NUBRIK beenden"), this, [this] { requestQuit(); });
    quit->setShortcut(QKeySequence::Quit);
    return menu;
}

StatusFacts AppDelegate::statusFacts() const
{
    return {};
}

WidgetFeed::Inputs AppDelegate::widgetInputs() const
{
    WidgetFeed::Inputs inputs;
    inputs.waiting = statusFacts().waiting;
    return inputs;
}

void AppDelegate::requestQuit(bool mayAsk)
{
    if (mayAsk && !applicationShouldTerminate())
        return;
    applicationWillTerminate();
    QCoreApplication::quit();
}

bool AppDelegate::applicationShouldTerminate()
{
    return true;
}

void AppDelegate::applicationWillTerminate()
{
    if (terminated)
        return;
    terminated = true;
}
