/*
 * Runs one page in an engine of its own profile and steers it by the steps PreviewWebState works
 * out. follow() turns the inputs into a load, a reload or a marking call; loadFinished() then sets
 * the marking again, since each new document starts without it. Clicks marked in the page come
 * back over the web channel to PreviewPick and leave as picked(). Resizes and loads refit the zoom
 * to the CSS width.
 */
#include "PreviewWeb.h"
#include "PreviewPage.h"
#include "PreviewPick.h"
#include "PreviewSchemeHandler.h"
#include "preview/PreviewFiles.h"
#include "platform/Resources.h"

#include <QChildEvent>
#include <QFile>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {
// A file that cannot be read gives an empty string, with no error.
QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
}

// The members are made in the order they are declared: `state` and `profile` must exist before
// `page`, which is given both.
PreviewWeb::PreviewWeb(const QString& project, int cssWidth, QWidget* parent)
    : PreviewWebFrame(cssWidth, parent),
      profile(new QWebEngineProfile(this)),
      page(new PreviewPage(profile, state, this)),
      channel(new QWebChannel(this)),
      pick(new PreviewPick(this)),
      view(new QWebEngineView(this))
{
    profile->setHttpCacheType(QWebEngineProfile::NoCache);
    profile->installUrlSchemeHandler(PreviewFiles::scheme.toLatin1(), new PreviewSchemeHandler(project, profile));
    channel->registerObject(QStringLiteral("nbPick"), pick);
    // The application world is closed to the page's own scripts, so they cannot reach the channel.
    // The marking script and the marking calls must run in the same world to find it.
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    installMarkingScript();
    view->setPage(page);
    view->installEventFilter(this);
    // Children the view already has send no ChildAdded any more, so they are watched here.
    for (QObject* child : view->children())
        watchPresses(child);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(view);

    loadLimit.setSingleShot(true);
    loadLimit.setInterval(PreviewWebState::kLoadLimitMs);
    // Stopping ends the load, and loadFinished() follows as after any other.
    connect(&loadLimit, &QTimer::timeout, page, [this] { page->triggerAction(QWebEnginePage::Stop); });
    connect(page, &QWebEnginePage::loadFinished, this, &PreviewWeb::loadFinished);
    connect(pick, &PreviewPick::picked, this, &PreviewWeb::picked);
}

// A page goes before its profile, or the engine warns and keeps the profile's data alive.
PreviewWeb::~PreviewWeb()
{
    // Left to Qt, the children would go in the order they were made, the profile first.
    delete view;
    delete page;
    delete profile;
}

void PreviewWeb::installMarkingScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("nbMarking"));
    // The channel library comes first, as the script after it builds on it; the line break keeps
    // the two from running together.
    script.setSourceCode(fileText(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + QLatin1Char('\n')
                         + fileText(Resources::path(QStringLiteral("preview/marking.js"))));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(false);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    page->scripts().insert(script);
}

void PreviewWeb::follow(const PreviewWebState::Inputs& inputs)
{
    fitZoom();
    // An empty address tells the state that nothing was loaded yet.
    const PreviewWebState::Steps steps = state.update(inputs, !page->url().isEmpty());
    if (steps.load) {
        loadLimit.start();
        page->load(*steps.load);
    } else if (steps.reload) {
        loadLimit.start();
        page->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    }
    if (steps.mark)
        page->runJavaScript(PreviewWebState::markCall(*steps.mark), QWebEngineScript::ApplicationWorld);
}

void PreviewWeb::loadFinished()
{
    loadLimit.stop();
    fitZoom();
    page->runJavaScript(PreviewWebState::markCall(state.marking()), QWebEngineScript::ApplicationWorld);
    emit loaded();
}

void PreviewWeb::watchPresses(QObject* child)
{
    // While a child is being added, only its being a widget can be relied on, not its class.
    if (child->isWidgetType())
        child->installEventFilter(this);
}

// Presses are noted for the state and passed on, so the page still gets them.
bool PreviewWeb::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view && event->type() == QEvent::ChildAdded)
        watchPresses(static_cast<QChildEvent*>(event)->child());
    else if (event->type() == QEvent::MouseButtonPress)
        state.pressed();
    return PreviewWebFrame::eventFilter(watched, event);
}

void PreviewWeb::fitZoom()
{
    if (const auto zoom = PreviewWebState::zoom(view->width(), cssWidth(), page->zoomFactor()))
        page->setZoomFactor(*zoom);
}

void PreviewWeb::resizeEvent(QResizeEvent* event)
{
    PreviewWebFrame::resizeEvent(event);
    fitZoom();
    QPainterPath corners;
    // One pixel less than the frame's radius, 10 - 1 = 9, because the view lies one pixel inside
    // the line; the mask keeps its square corners off it.
    corners.addRoundedRect(QRectF(view->rect()), kRadius - 1, kRadius - 1);
    view->setMask(QRegion(corners.toFillPolygon().toPolygon()));
}
