#pragma once
#include "PreviewWebFrame.h"

#include <optional>

class QLabel;
class QWindow;

// A web view of the preview window whose engine runs in the preview process: the app asks
// PreviewProcess for it and shows the window it gets inside this frame (on X11). Should the
// process end while the view is open, the frame says so in German, and the next reload or
// change of the site starts it again.
class PreviewRemoteWeb : public PreviewWebFrame {
    Q_OBJECT
public:
    PreviewRemoteWeb(const QString& site, int cssWidth, QWidget* parent = nullptr);
    ~PreviewRemoteWeb() override;

    void follow(const PreviewWebState::Inputs& inputs) override;
    // What the frame shows instead of the page; empty while it shows the page.
    QString problem() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();
    void embed(int web, quint32 id);
    void fail(int web, const QString& why);
    // Hands the embedded window back (unmapped, out of this window) while it still exists.
    void release(bool exists);
    // Tells the embedded window where on the screen it now is.
    void tellPlace();

    QString site;
    int web = 0;
    QWindow* embedded = nullptr;
    QWidget* container = nullptr;
    QLabel* message;
    std::optional<PreviewWebState::Inputs> last;
    // The stamp when the process was lost; a reload moves it and starts a new one.
    std::optional<double> lostAt;
};
