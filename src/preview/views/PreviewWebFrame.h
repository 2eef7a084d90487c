#pragma once
#include "preview/PreviewWebState.h"

#include <QWidget>
#include <functional>

// One web view of the preview window, wherever its web engine runs: in this process
// (PreviewWeb, from the preview module) or in the preview process (PreviewRemoteWeb). Framed by
// a rounded line in the brand's border colour.
class PreviewWebFrame : public QWidget {
    Q_OBJECT
public:
    using Maker = std::function<PreviewWebFrame*(const QString& site, int cssWidth)>;
    static constexpr qreal kRadius = 10;

    // The web views of programs that run the engine themselves: the preview module installs its
    // own (tests, look pictures, the preview process).
    static void install(Maker maker);
    // A web view of the site in folder `site`, laid out `cssWidth` CSS pixels wide: the
    // installed kind; else, on X11, one in the preview process; elsewhere one of the preview
    // module, loaded into this process.
    static PreviewWebFrame* make(const QString& site, int cssWidth);

    explicit PreviewWebFrame(int cssWidth, QWidget* parent = nullptr);

    int cssWidth() const { return css; }
    // Brings the view in line with the window's page, stamp and marking.
    virtual void follow(const PreviewWebState::Inputs& inputs) = 0;

signals:
    void picked(const QString& spot);
    // A load or reload finished (also one that failed or was stopped).
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int css;
};
