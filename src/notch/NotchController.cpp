/*
 * Drives the notch panel: inputs change the NotchModel, and the model's signals come back here to
 * resize the surface. The tracker polls the pointer and starts the dwell and collapse timers,
 * whose handlers check the state again before they act. Presses come through the event filter, and
 * store changes are gathered into one later update. `pointerInside`, `suppressUntilLeave` and
 * `collapseDelay` are shared by these paths and decide whether hovering may open or hold the
 * panel. Measuring must come before layout, because the frame is computed from the measured notch.
 */
#include "NotchController.h"
#include "NotchHover.h"
#include "core/AppEvents.h"
#include "NotchContent.h"
#include "notch/Inbox.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <cmath>

const Defaults::Key NotchController::kVisibility{"notchVisibility", Defaults::Type::String, QStringLiteral("always")};
const Defaults::Key NotchController::kOnApproval{"notchOnApproval", Defaults::Type::String, QStringLiteral("peek")};
const Defaults::Key NotchController::kShowTicker{"showPersonaTicker", Defaults::Type::Bool, true};

namespace {
// QPointer turns null by itself when the controller is destroyed, so shared() never returns a
// dangling pointer.
QPointer<NotchController>& current()
{
    static QPointer<NotchController> controller;
    return controller;
}

constexpr qreal kBelowNotch = 6;
constexpr qreal kHeader = 26;
constexpr qreal kBottomPadding = 12;
constexpr qreal kCard = 168;
constexpr qreal kRow = 64;
constexpr int kCountedRows = 5;
constexpr qreal kEmptyState = 230;
constexpr qreal kTicker = 28;
constexpr qreal kGap = 10;
// A collapse this long after the last answer happens even when the pointer came back.
constexpr double kLongestHoverCollapse = 1.0;
}

NotchController::NotchController(Store& store, const SurfaceMaker& makeSurface, QObject* parent)
    : QObject(parent), store(store), clock([this] { return steady.elapsed(); })
{
    steady.start();
    // The surface receives references to the store and to `notch`. `notch` is declared before
    // `surface`, so it is destroyed after it and stays valid for the surface's whole life.
    surface = makeSurface(store, notch);
    // Seeded from the store so that the first storeChanged() reacts only to a real change between
    // empty and not empty.
    approvalsEmpty = store.approvals().isEmpty();
    measureScreen();
    layout(false);
    surface->orderFront();

    for (QTimer* timer : {&expandWork, &collapseWork, &shrinkWork, &storeTurn})
        timer->setSingleShot(true);
    connect(&notch, &NotchModel::expandedChanged, this, &NotchController::expansionChanged);
    connect(&tracker, &QTimer::timeout, this, &NotchController::trackMouse);
    tracker.start(kTickMs);
    connect(&AppEvents::shared(), &AppEvents::attention, this, &NotchController::attention);
    // The layout waits for the next event-loop turn, when the panel may have been expanded
    // meanwhile; the state is therefore read again there instead of being taken from the signal.
    // The height handler below does the same for the opposite state.
    connect(&notch, &NotchModel::peekChanged, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (!notch.expanded())
                layout(false);
        });
    });
    connect(&notch, &NotchModel::expandedHeightChanged, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (notch.expanded())
                layout(true);
        });
    });
    connect(&Defaults::shared(), &Defaults::changed, this, &NotchController::applyVisibility);
    connect(&store, &Store::changed, this, &NotchController::storeChanged);
    connect(&storeTurn, &QTimer::timeout, this, [this] {
        applyVisibility();
        updateHeight();
    });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &NotchController::screensChanged);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* added) {
        watchScreen(added);
        screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &NotchController::screensChanged);
    for (QScreen* each : QGuiApplication::screens())
        watchScreen(each);
    // The pointer may have left since the dwell began, so it has to be inside still when the timer
    // fires.
    connect(&expandWork, &QTimer::timeout, this, [this] {
        if (pointerInside)
            notch.setExpanded(true);
    });
    connect(&collapseWork, &QTimer::timeout, this, &NotchController::collapseDue);
    connect(&shrinkWork, &QTimer::timeout, this, [this] {
        if (!notch.expanded())
            layout(false);
    });

    current() = this;
    applyVisibility();
    qApp->installEventFilter(this);
}

NotchController::~NotchController()
{
    qApp->removeEventFilter(this);
}

NotchController* NotchController::shared()
{
    return current();
}

// Returns a reference to the stored function, so assigning to the result replaces it for all
// callers; `mouseLocation()()` fetches it and then runs it. open() and screens() work the same
// way.
std::function<QPointF()>& NotchController::mouseLocation()
{
    static std::function<QPointF()> location = systemMouseLocation;
    return location;
}

QPointF NotchController::systemMouseLocation()
{
    return NotchSpace::fromQt(QPointF(QCursor::pos()));
}

std::function<void()>& NotchController::open()
{
    static std::function<void()> action = openWhatWaits;
    return action;
}

void NotchController::openWhatWaits()
{
    if (Inbox::count(Store::shared(), ProjectStore::shared()) > 0)
        NotchContent::openResults();
    else
        NotchContent::openDashboard();
}

std::function<QList<ScreenInfo>()>& NotchController::screens()
{
    static std::function<QList<ScreenInfo>()> source = ScreenInfo::fromQt;
    return source;
}

// Adds the fixed parts, the list and one gap per block present, then clamps the sum. With a notch
// 32 high, one request, two sessions and the ticker, the list is 168 + 128 = 296 and there are
// three gaps: 32 + 6 + 26 + 12 + 296 + 30 + 28 = 430. With neither requests nor sessions, the
// empty state takes the list's place and counts as one gap.
qreal NotchController::contentHeight(qreal notchHeight, int approvals, int sessions, bool ticker)
{
    const bool empty = approvals == 0 && sessions == 0;
    const qreal list = kCard * approvals + (empty ? kEmptyState : kRow * std::min(sessions, kCountedRows));
    const int gaps = (approvals > 0 ? 1 : 0) + (sessions > 0 ? 1 : 0) + (empty ? 1 : 0) + (ticker ? 1 : 0);
    const qreal height =
        notchHeight + kBelowNotch + kHeader + kBottomPadding + list + kGap * gaps + (ticker ? kTicker : 0);
    return std::min(std::max(height, NotchModel::kMinimumExpandedHeight), NotchModel::kMaximumExpandedHeight);
}

void NotchController::setClock(std::function<qint64()> replacement)
{
    clock = std::move(replacement);
}

void NotchController::toggle()
{
    // `isHidden` must be cleared before the panel expands: expansionChanged() restarts the pointer
    // tracker only for a visible panel, and nothing else in this path starts it.
    if (isHidden) {
        isHidden = false;
        layout(false);
        surface->orderFront();
    }
    if (notch.expanded()) {
        close();
        return;
    }
    // Pinned first, so whatever reacts to the expansion already finds the panel pinned and the
    // hover grace does not fold it.
    notch.setPinned(true);
    notch.setExpanded(true);
}

// Takes the press only inside the band. Waiting requests open and pin a folded panel; in the other
// cases the panel closes and the replaceable open() action runs.
bool NotchController::clicked()
{
    if (isHidden)
        return false;
    const auto onScreen = screen();
    if (!onScreen)
        return false;
    const QRectF band = NotchHover::clickRect(notch.collapsedSize(), notch.notchHeight, onScreen->frame);
    if (!NotchHover::contains(band, mouseLocation()()))
        return false;
    const qint64 now = clock();
    // A quick second press is swallowed without acting and does not renew `lastClick`. After a
    // click at 1000 ms, one at 1400 is dropped and one at 1401 counts again.
    if (lastClick && now - *lastClick <= kClickDebounceMs)
        return true;
    lastClick = now;
    expandWork.stop();
    if (!store.approvals().isEmpty() && !notch.expanded()) {
        notch.setPinned(true);
        notch.setExpanded(true);
        return true;
    }
    close();
    open()();
    return true;
}

void NotchController::close()
{
    expandWork.stop();
    collapseWork.stop();
    notch.setPinned(false);
    notch.setExpanded(false);
    // Without this, a pointer still resting on the notch would start the dwell on the next tick
    // and reopen what was just closed.
    suppressUntilLeave = pointerInside;
}

// Compares the wanted state with `isHidden` and acts only on a difference, so it can be called
// after every change of settings or store. In "active" mode without activity, a pinned panel still
// stays visible.
void NotchController::applyVisibility()
{
    const QString visibility = Defaults::shared().stringValue(kVisibility);
    const bool activity = !store.sortedSessions().isEmpty() || !store.approvals().isEmpty();
    if (visibility == QLatin1String("off")) {
        if (!isHidden)
            hidePanel();
        return;
    }
    if (visibility == QLatin1String("active") && !activity) {
        const bool hide = !notch.pinned();
        if (isHidden == hide)
            return;
        if (hide)
            hidePanel();
        else
            showPanel();
        return;
    }
    if (isHidden)
        showPanel();
}

void NotchController::hidePanel()
{
    // Set before the model changes, because setExpanded(false) runs expansionChanged() at once,
    // which would otherwise restart the tracker.
    isHidden = true;
    notch.setExpanded(false);
    notch.setPinned(false);
    notch.setPeek(false);
    surface->orderOut();
    tracker.stop();
}

void NotchController::showPanel()
{
    isHidden = false;
    layout(notch.expanded());
    surface->orderFront();
    tracker.start(kTickMs);
}

void NotchController::trackMouse()
{
    const auto onScreen = screen();
    if (isHidden || !onScreen) {
        pointerInside = false;
        return;
    }
    // Settings changes run only applyVisibility(), so an open panel picks up a switched ticker
    // here. It happens before the zone is computed, which then already has the new height.
    if (notch.expanded())
        updateHeight();
    const QRectF zone =
        NotchHover::zone(notch.expanded(), notch.collapsedSize(), notch.expandedSize(), onScreen->frame);
    const QPointF pointer = mouseLocation()();
    pointerInside = NotchHover::contains(zone, pointer);
    // Must run before planNextLook(), which looks at the timers started or stopped here to tell
    // whether the notch is resting.
    followPointer();
    planNextLook(NotchHover::distance(zone, pointer));
}

// Waking 12 times a second costs an idle tray app more than anything else it does, so a
// pointer far from a resting notch is looked at only as often as it could arrive.
void NotchController::planNextLook(qreal distance)
{
    // Only a folded notch with no dwell or collapse pending may be polled slowly. At 2000 pixels a
    // second, a distance of 500 gives 250 ms; up to 160 the wait stays at 80, and from 800 it is
    // capped at 400.
    const bool resting = !notch.expanded() && !expandWork.isActive() && !collapseWork.isActive();
    const int wait = resting ? std::clamp(int(distance * 1000 / kBriskPointerSpeed), kTickMs, kFarTickMs) : kTickMs;
    // Starting a running timer begins its interval anew, so an unchanged pace is left alone.
    if (tracker.interval() != wait || !tracker.isActive())
        tracker.start(wait);
}

void NotchController::followPointer()
{
    if (pointerInside) {
        if (suppressUntilLeave)
            return;
        // The pointer's return cancels the 0.35 s hover grace but not the 1.2 s collapse after the
        // last answer.
        if (collapseDelay <= kLongestHoverCollapse)
            collapseWork.stop();
        // A dwell already under way must not be restarted: ticks come every 80 ms, so the 180 ms
        // timer would never run out.
        if (notch.expanded() || expandWork.isActive())
            return;
        expandWork.start(kExpandDelayMs);
        return;
    }
    suppressUntilLeave = false;
    expandWork.stop();
    // The running grace is left alone for the same reason; otherwise each tick outside would push
    // the collapse further away.
    if (notch.expanded() && !notch.pinned() && !collapseWork.isActive())
        scheduleCollapse(kHoverGraceSeconds);
}

// Replaces any pending collapse and records its length, from which followPointer() and
// collapseDue() tell a hover grace from a collapse after an answer.
void NotchController::scheduleCollapse(double seconds)
{
    collapseWork.stop();
    collapseDelay = seconds;
    collapseWork.start(int(std::lround(seconds * 1000)));
}

void NotchController::collapseDue()
{
    // Checked again because the pointer can have come back since the timer was set; the longer
    // collapse goes ahead regardless.
    if (pointerInside && collapseDelay <= kLongestHoverCollapse)
        return;
    notch.setExpanded(false);
    // Requests still open remain visible as the peek line after the fold.
    if (!store.approvals().isEmpty())
        notch.setPeek(true);
    // Answered away under the pointer: it stays folded until the pointer has left once.
    suppressUntilLeave = pointerInside;
}

std::optional<ScreenInfo> NotchController::screen() const
{
    return ScreenInfo::notchScreen(screens()());
}

void NotchController::measureScreen()
{
    if (const auto onScreen = screen())
        notch.measure(*onScreen);
}

void NotchController::layout(bool expanded)
{
    const auto onScreen = screen();
    if (!onScreen)
        return;
    // The frame is computed in notch space and converted for Qt before the comparison, so
    // unchanged geometry does not touch the window. Without a screen the last frame stays.
    const QRect frame = NotchSpace::toQt(notch.panelFrame(expanded, onScreen->frame));
    if (surface->frame() != frame)
        surface->setFrame(frame);
}

void NotchController::updateHeight()
{
    const bool ticker = Defaults::shared().boolValue(kShowTicker);
    const qreal height = contentHeight(notch.notchHeight, int(store.approvals().size()),
                                       int(store.sortedSessions().size()), ticker);
    // Only stores the height. While expanded, the resulting signal leads to the layout one turn
    // later.
    if (std::abs(height - notch.expandedHeight()) > 1)
        notch.setExpandedHeight(height);
}

bool NotchController::eventFilter(QObject* watched, QEvent* event)
{
    // Every press reaches its window first; the widgets inside see it only afterwards.
    if (event->type() != QEvent::MouseButtonPress || !watched->isWindowType())
        return false;
    // The event supplies just the button. clicked() takes the position from mouseLocation(), and
    // its true result makes the filter consume the press.
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton && press->button() != Qt::RightButton)
        return false;
    return clicked();
}

void NotchController::expansionChanged(bool expanded)
{
    // The zone changed under a pointer that may not move: look again at the short pace.
    if (!isHidden)
        tracker.start(kTickMs);
    shrinkWork.stop();
    if (expanded) {
        notch.setPeek(false);
        // The height is brought up to date before the layout, so the panel opens at the size its
        // present content needs.
        updateHeight();
        layout(true);
        return;
    }
    // The folding views play inside the large frame first.
    shrinkWork.start(kShrinkDelayMs);
}

void NotchController::attention()
{
    if (Defaults::shared().stringValue(kOnApproval) == QLatin1String("expand"))
        notch.setExpanded(true);
    else if (!notch.expanded())
        notch.setPeek(true);
    // Runs after the face is chosen, since showPanel() lays a hidden panel out for the state it
    // finds.
    applyVisibility();
}

void NotchController::storeChanged()
{
    const bool empty = store.approvals().isEmpty();
    // Only the step between empty and not empty matters here. When the last request goes, the peek
    // ends, and an unpinned panel without the pointer over it is folded after 1.2 s.
    if (empty != approvalsEmpty) {
        approvalsEmpty = empty;
        if (empty) {
            notch.setPeek(false);
            if (!notch.pinned() && !pointerInside)
                scheduleCollapse(kAnsweredCollapseSeconds);
        }
    }
    // Several changes within one turn start the zero timer once, so visibility and height are
    // worked out a single time for all of them.
    if (!storeTurn.isActive())
        storeTurn.start(0);
}

void NotchController::screensChanged()
{
    // The new screen may have another notch size, which the layout after it relies on.
    measureScreen();
    layout(notch.expanded());
}

void NotchController::watchScreen(QScreen* watched)
{
    connect(watched, &QScreen::geometryChanged, this, &NotchController::screensChanged);
    connect(watched, &QScreen::availableGeometryChanged, this, &NotchController::screensChanged);
}
