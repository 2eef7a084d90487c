// Renders the notch panel over the demo store: notch-zwei-agenten.png (open, two agents at
// work), notch-hinweis.png (the pill peeking at a waiting request) and notch-offen.png (open,
// nothing running), under a 38-high bar.
#include "LookApp.h"
#include "ui/views/PulseClock.h"
#include "diagnostics/ScreenshotDemo.h"
#include "notch/NotchController.h"
#include "notch/NotchModel.h"
#include "maker/views/PersonaTicker.h"
#include "notch/views/NotchPanel.h"
#include "sessions/Store.h"

#include <QImage>
#include <cstdio>

namespace {
constexpr qreal kBar = 38;

bool render(Store& store, NotchModel& model, const QDir& out, const char* name)
{
    if (model.expanded()) {
        model.setExpandedHeight(NotchController::contentHeight(model.notchHeight, int(store.approvals().size()),
                                                               int(store.sortedSessions().size()), true));
    }
    NotchPanel panel(store, model);
    // The ticker's line stands where it starts, however long the render takes after it is made.
    const QDateTime still = QDateTime::currentDateTimeUtc();
    for (PersonaTicker* ticker : panel.findChildren<PersonaTicker*>())
        ticker->setClock([still] { return still; });
    panel.resize(model.size(model.expanded()).toSize());
    return LookApp::save(panel, out, QLatin1String(name), Qt::transparent);
}

// The peeking pill sits around a 200-wide notch, as on a notched screen.
void shape(NotchModel& model, bool expanded, bool peek)
{
    model.notchWidth = expanded ? NotchModel::kFallbackNotchWidth : 200;
    model.notchHeight = kBar;
    model.hasNotch = !expanded;
    model.setExpanded(expanded);
    model.setPeek(peek);
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    PulseClock::setAnimated(false);
    bool ok = true;
    {
        Store store;
        store.setNotifier([](const QString&, const QString&, DesktopNotifier::Sound) {});
        ScreenshotDemo::addSessions(store);
        ScreenshotDemo::addLimits(store);
        NotchModel open;
        shape(open, true, false);
        ok = render(store, open, look.out(), "notch-zwei-agenten.png") && ok;
        ScreenshotDemo::addRequest(store);
        NotchModel peeking;
        shape(peeking, false, true);
        ok = render(store, peeking, look.out(), "notch-hinweis.png") && ok;
    }
    Store quiet;
    NotchModel open;
    shape(open, true, false);
    ok = render(quiet, open, look.out(), "notch-offen.png") && ok;
    return ok ? 0 : 1;
}
