#pragma once
#include <QDeadlineTimer>
#include <QString>
#include <QUrl>
#include <optional>

// The rules of one preview web view: what it shows now, and what an update of its inputs
// (page, change stamp, marking) asks of it, so that it loads a page once, reloads it when the
// stamp moves and tells the page about marking only when that changed. Also the view's zoom,
// the spot texts the page posts and where a navigation may go. No web view in here.
class PreviewWebState {
public:
    // A load still running after this long is stopped.
    static constexpr int kLoadLimitMs = 60000;
    // Qt's bounds of a page's zoom.
    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 5.0;
    // The longest spot text passed on, in characters.
    static constexpr int kPickLimit = 160;
    // How long a mouse press lets an outside address open, as long as a browser counts a
    // click as the user's own.
    static constexpr int kPressLifetimeMs = 5000;

    struct Inputs {
        QString page;
        double stamp = 0;
        bool marking = false;

        bool operator==(const Inputs&) const = default;
    };
    // What the web view must do, in this order.
    struct Steps {
        std::optional<QUrl> load;
        bool reload = false;
        std::optional<bool> mark;

        bool operator==(const Steps&) const = default;
    };
    enum class Navigation { allow, cancel, openOutside };

    // Brings the remembered state in line with `inputs`. `shows` says whether the view holds
    // an address yet; an address that cannot be formed loads nothing.
    Steps update(const Inputs& inputs, bool shows);
    // The marking state the page takes over after every finished load.
    bool marking() const { return markingSent; }

    // "nbvorschau://projekt/" and the page path percent-encoded as a URL path.
    static std::optional<QUrl> address(const QString& page);
    // The page's zoom so it lays out `cssWidth` wide in a frame `frameWidth` wide; none when the
    // frame has no width or the zoom would move by 0.005 or less.
    static std::optional<double> zoom(double frameWidth, double cssWidth, double current);
    // The script call that switches marking in the page.
    static QString markCall(bool on);
    // A spot text from the page: trimmed, and over 160 characters cut to them and " …".
    static QString picked(const QString& text);
    // Preview addresses load; a clicked http(s) link in the main frame opens in the browser;
    // frames other than the main one go their own way; anything else stays where it is.
    static Navigation navigation(const QUrl& url, bool mainFrame, bool linkClicked);

    // A real mouse press in the view.
    void pressed();
    // navigation(), but an outside address opens only on a recent press, which it spends: a
    // page's script clicking links itself (a.click()) opens nothing, a press at most one.
    Navigation navigate(const QUrl& url, bool mainFrame, bool linkClicked);

private:
    QString page;
    double stamp = 0;
    bool markingSent = false;
    QDeadlineTimer pressValid;   // expired while no press waits
};
