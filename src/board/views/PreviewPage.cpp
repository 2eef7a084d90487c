/*
 * Turns the decision of PreviewWebState on each navigation into a yes or no for the web engine; a
 * link opened outside is refused here, so the preview keeps its page.
 */
#include "PreviewPage.h"
#include "board/PreviewWebState.h"
#include "platform/DesktopOpener.h"

bool PreviewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    switch (PreviewWebState::navigation(url, isMainFrame, type == NavigationTypeLinkClicked)) {
    case PreviewWebState::Navigation::allow:
        return true;
    case PreviewWebState::Navigation::openOutside:
        DesktopOpener::open(url);
        return false;
    case PreviewWebState::Navigation::cancel:
        return false;
    }
    return false;
}
