#pragma once
#include <QWebEnginePage>

// A preview page that stays inside the site: links to its own pages open in place, a clicked
// http(s) link opens in the user's browser, any other navigation of the main frame stays put.
class PreviewPage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};
