/*
 * Loads a site's index.html into a PreviewWeb that is never shown and polls it until the clicked
 * heading reports its spot or the time is up. Each round runs the event loop for one slice, then
 * asks for the heading's colour and clicks the heading with marking on. The answers arrive in
 * callbacks during later slices and land in a result shared with run().
 */
#include "PreviewLiveCheck.h"
#include "preview/PreviewWebState.h"
#include "preview/views/PreviewWeb.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <memory>

namespace {
constexpr int kCssWidth = 390;
constexpr QSize kViewSize(390, 600);
constexpr int kSliceMs = 200;
constexpr int kLimitMs = 8000;

const QString kHeadingColour = QStringLiteral("getComputedStyle(document.querySelector('h1')).color");
const QString kMarkHeading = QStringLiteral("window.__nbMark(true);document.querySelector('h1').click()");

void runSlice()
{
    // Page loads, script answers and the picked signal are delivered only while an event loop
    // runs, so a plain sleep would never see them.
    QEventLoop loop;
    QTimer::singleShot(kSliceMs, &loop, &QEventLoop::quit);
    loop.exec();
}
}

PreviewChecks::Live PreviewLiveCheck::run(const QString& folder)
{
    // Answers that come in while the view goes (empty ones) must not change what was found.
    auto found = std::make_shared<PreviewChecks::Live>();
    auto open = std::make_shared<bool>(true);
    bool loading = false;
    PreviewWeb web(folder, kCssWidth);
    web.resize(kViewSize);
    QWebEnginePage* page = web.webView()->page();
    QObject::connect(page, &QWebEnginePage::loadStarted, &web, [&loading] { loading = true; });
    QObject::connect(page, &QWebEnginePage::loadFinished, &web, [&loading] { loading = false; });
    QObject::connect(&web, &PreviewWeb::picked, &web, [found, open](const QString& spot) {
        if (*open)
            found->picked = spot;
    });
    if (const auto address = PreviewWebState::address(QStringLiteral("index.html")))
        page->load(*address);

    const QDeadlineTimer deadline(kLimitMs);
    while (!deadline.hasExpired() && found->picked.isEmpty()) {
        runSlice();
        if (loading)
            continue;
        page->runJavaScript(kHeadingColour, QWebEngineScript::MainWorld, [found, open](const QVariant& colour) {
            // A script that throws, as on a page without an h1 yet, answers with no string. The
            // colour then stays empty until a later round.
            if (*open)
                found->colour = colour.typeId() == QMetaType::QString ? colour.toString() : QString();
        });
        // The marking function is called in the application world, whose globals are separate from
        // the page's, while the DOM is the same in both.
        page->runJavaScript(kMarkHeading, QWebEngineScript::ApplicationWorld);
    }
    *open = false;
    return *found;
}

void PreviewLiveCheck::install()
{
    PreviewChecks::liveView() = run;
}
