/*
 * Puts each navigation request to the shared `PreviewWebState` and carries out its verdict: load
 * in the page, hand the address to the desktop, or drop it.
 */
#include "PreviewPage.h"
#include "preview/PreviewWebState.h"
#include "platform/DesktopOpener.h"

PreviewPage::PreviewPage(QWebEngineProfile* profile, PreviewWebState& state, QObject* parent)
    : QWebEnginePage(profile, parent), state(state)
{
}

bool PreviewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    switch (state.navigate(url, isMainFrame, type == NavigationTypeLinkClicked)) {
    case PreviewWebState::Navigation::allow:
        return true;
    case PreviewWebState::Navigation::openOutside:
        // The page itself must still refuse, or the link would load here as well.
        DesktopOpener::open(url);
        return false;
    case PreviewWebState::Navigation::cancel:
        return false;
    }
    return false;
}
