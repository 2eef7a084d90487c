#pragma once
#include "PreviewWebFrame.h"
#include "preview/PreviewWebState.h"

#include <QTimer>

class PreviewPage;
class PreviewPick;
class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;

// One web view of the preview, its engine in this process: shows a page of the project's site
// through "nbvorschau", laid out `cssWidth` CSS pixels wide and scaled to its frame, reloads it
// when the stamp moves, switches click-to-mark and reports the spots clicked while marking.
// Each has its own off-the-record profile without an HTTP cache, so nothing of one project's
// pages reaches another's and every reload reads the files anew. Mouse presses in the view are
// the only thing that lets a link open outside.
class PreviewWeb : public PreviewWebFrame {
    Q_OBJECT
public:
    PreviewWeb(const QString& project, int cssWidth, QWidget* parent = nullptr);
    ~PreviewWeb() override;

    void follow(const PreviewWebState::Inputs& inputs) override;
    QWebEngineView* webView() const { return view; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void installMarkingScript();
    void fitZoom();
    void loadFinished();
    // The view's input goes to a child the engine makes and may replace.
    void watchPresses(QObject* child);

    PreviewWebState state;
    QWebEngineProfile* profile;
    PreviewPage* page;
    QWebChannel* channel;
    PreviewPick* pick;
    QWebEngineView* view;
    QTimer loadLimit;
};
