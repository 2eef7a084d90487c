#pragma once
#include "board/PreviewWebState.h"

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
// another's and every reload reads the files anew.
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
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void installMarkingScript();
    void fitZoom();
    void loadFinished();

    int css;
    QWebEngineProfile* profile;
    PreviewPage* page;
    QWebChannel* channel;
    PreviewPick* pick;
    QWebEngineView* view;
    PreviewWebState state;
    QTimer loadLimit;
};
