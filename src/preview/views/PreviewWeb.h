#pragma once
#include "preview/PreviewWebState.h"

#include <QTimer>
#include <QWidget>

class PreviewPage;
class PreviewPick;
class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;

// One web view of the preview window: shows a page of the project's site through
// "nbvorschau", laid out `cssWidth` CSS pixels wide and scaled to its frame, reloads it when the
// stamp moves, switches click-to-mark and reports the spots clicked while marking. Each has its
// own off-the-record profile without an HTTP cache, so nothing of one project's pages reaches
// another's and every reload reads the files anew. Mouse presses in the view are the only
// thing that lets a link open outside.
class PreviewWeb : public QWidget {
    Q_OBJECT
public:
    PreviewWeb(const QString& project, int cssWidth, QWidget* parent = nullptr);
    ~PreviewWeb() override;

    // Brings the view in line with the window's page, stamp and marking.
    void follow(const PreviewWebState::Inputs& inputs);
    int cssWidth() const { return css; }
    QWebEngineView* webView() const { return view; }

signals:
    void picked(const QString& spot);
    // A load or reload finished (also one that failed or was stopped).
    void loaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void installMarkingScript();
    void fitZoom();
    void loadFinished();
    // The view's input goes to a child the engine makes and may replace.
    void watchPresses(QObject* child);

    int css;
    PreviewWebState state;
    QWebEngineProfile* profile;
    PreviewPage* page;
    QWebChannel* channel;
    PreviewPick* pick;
    QWebEngineView* view;
    QTimer loadLimit;
};
