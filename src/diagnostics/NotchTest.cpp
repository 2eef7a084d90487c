/*
 * Drives a real notch controller with a simulated pointer and a panel that no window shows,
 * letting the event loop run between steps so that its timers can act, and then reads the model.
 * Clicks, hovering and settings are tried in this order on one rig, and each part starts from the
 * state the one before left. The visibility and approval settings are the user's own, so they are
 * recorded before the first change and put back before the summary.
 */
#include "NotchTest.h"
#include "SelfTest.h"
#include "core/AppEvents.h"
#include "core/Defaults.h"
#include "sessions/Store.h"

#include <memory>

namespace {
// A panel that no window shows: the controller's frames land here.
class FrameOnly : public NotchSurface {
public:
    QRect frame() const override { return placed; }
    void setFrame(const QRect& frame) override { placed = frame; }
    void orderFront() override {}
    void orderOut() override {}

private:
    QRect placed;
};

// A user setting as the run found it, stored or absent; `restore` puts exactly that back.
class KeptSetting {
public:
    explicit KeptSetting(const Defaults::Key& key) : key(key), value(Defaults::shared().stored(key)) {}
    void restore() const
    {
        // A setting that was absent is removed again and not stored with some value, so the
        // default keeps applying to it.
        if (value)
            Defaults::shared().set(key, *value);
        else
            Defaults::shared().remove(key);
    }

private:
    // Held by reference, so the key passed in has to outlive this object.
    const Defaults::Key& key;
    std::optional<QVariant> value;
};

constexpr double kClickPause = 0.5; // longer than the controller's click debounce

// The run's simulated pointer and its counting open action.
struct Rig {
    // Built first, because the constructor below takes the screen from it. The surface maker is
    // asked at this moment, so a replacement has to be in place before the rig is made.
    NotchController controller{Store::shared(), NotchTest::surfaceMaker()};
    NotchTest::Frame reference;
    // Shared with the pointer source and the open action, which are static hooks holding copies of
    // these pointers, so the values stay valid even if a hook is called after the rig is gone.
    std::shared_ptr<QPointF> mouse = std::make_shared<QPointF>();
    std::shared_ptr<int> opened = std::make_shared<int>(0);

    Rig()
    {
        // Without a screen the reference is an empty rectangle.
        reference.frame = controller.screen() ? controller.screen()->frame : QRectF();
        *mouse = reference.at(0, 0);
        NotchController::mouseLocation() = [mouse = mouse] { return *mouse; };
    }
    NotchModel& model() { return controller.model(); }
    // Takes the distance from the middle of the screen and the distance below its top edge, so (0,
    // 0) is the top centre.
    void moveTo(double dx, double belowTop) { *mouse = reference.at(dx, belowTop); }
    // The condition is never met, so this runs the full time; checks that something stays as it is
    // need that. waitFor ends as soon as its condition holds, so its time is an upper limit for
    // something that should happen.
    void wait(double seconds) { SelfTest::spin(seconds, [] { return false; }); }
    void waitFor(double seconds, const std::function<bool()>& condition) { SelfTest::spin(seconds, condition); }
    bool expanded() { return model().expanded(); }
};

void clickChecks(Rig& rig)
{
    const std::function<void()> kept = NotchController::open();
    // Clicks raise a counter instead of opening the app; the real action is put back at the end.
    NotchController::open() = [opened = rig.opened] { ++*opened; };
    for (const double offset : NotchTest::clickOffsets(rig.model().collapsedSize().width())) {
        rig.moveTo(offset, 0);
        rig.controller.clicked();
        // Without the pause the next click would fall within the debounce and not be counted.
        rig.wait(kClickPause);
    }
    SelfTest::check(*rig.opened == 3, QStringLiteral("Klick oben links, Mitte und rechts öffnet die App"));

    // clicked() is called directly, so the controller has to judge by the pointer's position; 300
    // below the top the count must stay at 3.
    rig.moveTo(0, 300);
    rig.controller.clicked();
    SelfTest::check(*rig.opened == 3, QStringLiteral("Klick außerhalb öffnet nichts"));

    rig.moveTo(0, 0);
    rig.wait(0.2);
    // Pinned and open is the state in which a click might be taken for something else. It must
    // open the app a fourth time and also release the pin.
    rig.model().setPinned(true);
    rig.model().setExpanded(true);
    rig.controller.clicked();
    SelfTest::check(*rig.opened == 4 && !rig.model().pinned(), QStringLiteral("auch angeheftet öffnet der Klick die App"));
    NotchController::open() = kept;
}

void hoverChecks(Rig& rig)
{
    // Leaves first and waits, so that the opening that follows comes from a new hover and not from
    // the click checks.
    rig.moveTo(0, 600);
    rig.wait(0.6);
    rig.moveTo(0, 0);
    rig.waitFor(0.7, [&rig] { return rig.expanded(); });
    SelfTest::check(rig.expanded(), QStringLiteral("Maus oben in der Mitte (y = maxY) → Notch klappt auf"));

    // A change signal of the store without a change of content.
    Q_EMIT Store::shared().changed();
    rig.wait(1.6);
    SelfTest::check(rig.expanded(), QStringLiteral("bleibt offen, solange die Maus drin ist"));

    // 20 above the lower edge and well to the side: inside the open panel but far from the closed
    // pill, so this shows that the larger area counts while it is open.
    rig.moveTo(250, rig.model().expandedHeight() - 20);
    rig.wait(0.6);
    SelfTest::check(rig.expanded(), QStringLiteral("Maus im aufgeklappten Bereich → bleibt offen"));

    *rig.mouse = {rig.reference.midX(), rig.reference.midY() - 200};
    rig.waitFor(1.0, [&rig] { return !rig.expanded(); });
    SelfTest::check(!rig.expanded(), QStringLiteral("Maus weg → klappt zu"));

    rig.moveTo(150, 3);
    rig.waitFor(0.7, [&rig] { return rig.expanded(); });
    SelfTest::check(rig.expanded(), QStringLiteral("Pillenrand oben → klappt wieder auf"));

    // The pointer still lies over the pill, so this shows that closing is not undone at once by
    // the same hover.
    rig.controller.close();
    rig.wait(0.6);
    SelfTest::check(!rig.expanded(), QStringLiteral("Schließen → bleibt zu, solange die Maus noch drüber ist"));
}

void settingChecks(Rig& rig, const KeptSetting& onApproval)
{
    *rig.mouse = {rig.reference.midX(), rig.reference.midY() - 200};
    // Gives the controller time to settle with the pointer away, so that a later opening can only
    // be the work of the approval signal.
    rig.wait(0.3);
    Defaults::shared().set(NotchController::kOnApproval, QStringLiteral("peek"));
    Q_EMIT AppEvents::shared().attention();
    rig.wait(0.4);
    SelfTest::check(!rig.expanded() && rig.model().peek(), QStringLiteral("Freigabe (Hinweis-Modus) → Notch bleibt zu, Hinweis erscheint"));

    Defaults::shared().set(NotchController::kOnApproval, QStringLiteral("expand"));
    Q_EMIT AppEvents::shared().attention();
    rig.waitFor(0.4, [&rig] { return rig.expanded(); });
    SelfTest::check(rig.expanded(), QStringLiteral("Freigabe (Aufklapp-Modus) → klappt auf"));

    rig.controller.close();
    // Put back before the visibility step; run restores it once more, which changes nothing.
    onApproval.restore();
    Defaults::shared().set(NotchController::kVisibility, QStringLiteral("off"));
    rig.controller.applyVisibility();
    rig.moveTo(0, 0);
    rig.wait(0.6);
    SelfTest::check(!rig.expanded(), QStringLiteral("Notch aus → Maus oben öffnet nichts"));
}
}

// Returns a reference to one static maker, so a caller can put in another panel before the run;
// the default makes the panel without a window.
NotchController::SurfaceMaker& NotchTest::surfaceMaker()
{
    static NotchController::SurfaceMaker maker = [](Store&, NotchModel&) { return std::make_unique<FrameOnly>(); };
    return maker;
}

QList<double> NotchTest::clickOffsets(double pillWidth)
{
    // Keeps the outer clicks 5 inside the edges: a pill 200 wide gives 100 - 5 = 95, so the
    // offsets are -95, 0 and 95.
    const double side = pillWidth / 2 - 5;
    return {-side, 0, side};
}

void NotchTest::run()
{
    SelfTest::title(QStringLiteral("Notch mit simulierter Maus"));
    // Both settings are recorded before the first one is changed; later the recorded value would
    // be the test's own.
    const KeptSetting onApproval(NotchController::kOnApproval);
    const KeptSetting visibility(NotchController::kVisibility);
    // The steps try the panel as it shows by default: one hidden while idle ("active") would
    // fail every click and hover for no fault of the controller.
    Defaults::shared().set(NotchController::kVisibility, QStringLiteral("always"));
    Rig rig;
    clickChecks(rig);
    hoverChecks(rig);
    settingChecks(rig, onApproval);
    // Both are back before the summary, whatever the checks found.
    onApproval.restore();
    visibility.restore();
    // The controller was last told "off", so it is made to take up the restored setting.
    rig.controller.applyVisibility();
    SelfTest::finish();
}
