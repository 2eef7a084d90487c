#pragma once
#include <QWebEnginePage>

class PreviewWebState;

// A preview page that stays inside the site: links to its own pages open in place, an http(s)
// link clicked after a real press in the view opens in the user's browser, any other
// navigation of the main frame stays put.
class PreviewPage : public QWebEnginePage {
    Q_OBJECT
public:
    // `state` knows the view's presses and outlives the page.
    PreviewPage(QWebEngineProfile* profile, PreviewWebState& state, QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    PreviewWebState& state;
};
