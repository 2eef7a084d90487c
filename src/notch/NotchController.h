#pragma once
#include "NotchModel.h"
#include "NotchSurface.h"
#include "ScreenInfo.h"
#include "core/Defaults.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QScreen;
class Store;

// The one notch panel of the run: keeps its frame in line with the model and turns the
// pointer, clicks, the menu shortcut, the store's permission requests and the settings
// "notchVisibility" and "notchOnApproval" into the faces collapsed, peek, expanded, pinned
// and hidden. The pointer is polled every 80 ms while it is near the notch or anything is
// under way; farther away, the next look waits as long as a brisk move needs to reach the
// notch (at most 400 ms), and while hidden nothing is polled. Presses reach `clicked()` through an
// application-wide event filter, which swallows those on the notch. Dwell, grace and shrink
// steps are single-shot timers; store changes are taken on the next event-loop turn. Lives
// for the whole run; main thread only.
class NotchController : public QObject {
    Q_OBJECT
public:
    using SurfaceMaker = std::function<std::unique_ptr<NotchSurface>(Store& store, NotchModel& model)>;

    static const Defaults::Key kVisibility;  // "always", "active" or "off"
    static const Defaults::Key kOnApproval;  // "peek" or "expand"
    static const Defaults::Key kShowTicker;

    static constexpr int kTickMs = 80;
    static constexpr int kFarTickMs = 400;
    // Pixels a second of a brisk pointer move, which bounds how soon a far pointer can arrive.
    static constexpr qreal kBriskPointerSpeed = 2000;
    static constexpr int kExpandDelayMs = 180;
    static constexpr int kShrinkDelayMs = 260;
    static constexpr qint64 kClickDebounceMs = 400;
    static constexpr double kHoverGraceSeconds = 0.35;
    static constexpr double kAnsweredCollapseSeconds = 1.2;

    // Builds the panel with `makeSurface`, places and shows it, and starts tracking.
    NotchController(Store& store, const SurfaceMaker& makeSurface, QObject* parent = nullptr);
    ~NotchController() override;

    // The controller while one exists.
    static NotchController* shared();
    // The pointer in notch space; replaceable (tests, the notch test mode).
    static std::function<QPointF()>& mouseLocation();
    static QPointF systemMouseLocation();
    // What a click on the notch that does not expand runs; replaceable.
    static std::function<void()>& open();
    // Selects the inbox while something waits, then asks for the main window.
    static void openWhatWaits();
    // The screens the notch may sit on; replaceable (tests give a notched screen).
    static std::function<QList<ScreenInfo>()>& screens();

    // The height the expanded panel needs for that many requests and session rows (at most
    // five counted) and the ticker, between 150 and 616.
    static qreal contentHeight(qreal notchHeight, int approvals, int sessions, bool ticker);

    NotchModel& model() { return notch; }
    bool hidden() const { return isHidden; }
    bool mouseInside() const { return pointerInside; }
    // Milliseconds of a steady clock, for the click debounce; replaceable in tests.
    void setClock(std::function<qint64()> clock);

    // The menu shortcut: shows and pins the panel, or closes it when open.
    void toggle();
    // A press anywhere: true when it hit the notch band and was taken.
    bool clicked();
    // Collapses and unpins; hover waits until the pointer has left once.
    void close();
    void applyVisibility();
    // One tick of the pointer tracker.
    void trackMouse();
    void scheduleCollapse(double seconds);

    std::optional<ScreenInfo> screen() const;
    void measureScreen();
    // Sets the panel's frame for that state, only when it differs.
    void layout(bool expanded);
    // Takes the height the live requests and sessions need, when it differs by more than 1.
    void updateHeight();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void expansionChanged(bool expanded);
    void attention();
    void storeChanged();
    void screensChanged();
    void watchScreen(QScreen* screen);
    void hidePanel();
    void showPanel();
    void collapseDue();
    // Hover, dwell and grace from where the pointer is now.
    void followPointer();
    // When the tracker looks next, from how far the pointer is from the notch's zone.
    void planNextLook(qreal distance);

    NotchModel notch;
    Store& store;
    std::unique_ptr<NotchSurface> surface;
    QTimer tracker;
    QTimer expandWork;
    QTimer collapseWork;
    QTimer shrinkWork;
    QTimer storeTurn;
    double collapseDelay = 0;
    bool pointerInside = false;
    bool isHidden = false;
    bool suppressUntilLeave = false;
    bool approvalsEmpty = true;
    std::optional<qint64> lastClick; // none: the distant past
    std::function<qint64()> clock;
    QElapsedTimer steady;
};
