// Renders the persona views: the notch's running line in a black strip, the notch's welcome
// block with an update, the sidebar's persona row while its page is selected, the persona
// page with the next webinar and the About window's content (see README.md here).
#include "LookApp.h"
#include "ui/Brand.h"
#include "core/Defaults.h"
#include "ui/DashboardSelection.h"
#include "maker/FeedStore.h"
#include "maker/LiveEvents.h"
#include "maker/views/PersonaAboutView.h"
#include "maker/views/PersonaSidebarFooter.h"
#include "maker/views/PersonaTicker.h"
#include "maker/views/PersonaView.h"
#include "maker/views/PersonaWelcome.h"
#include "platform/ReduceMotion.h"

#include <QVBoxLayout>

namespace {
const QDateTime kNow(QDate(2026, 1, 5), QTime(17, 25), Qt::UTC);

const char* kFeed = R"({"version": "https://jsonfeed.org/version/1.1", "items": [
  {"id": "nubrik-2-1", "title": "NUBRIK 2.1: Feed, Live-Events und Leitfaden",
   "summary": "Neu von KALMORA direkt in der App.", "date_published": "2026-01-04T10:00:00Z",
   "url": "https://kalmora.example/news/nubrik-2-1",
   "_kalmora": {"kanal": "updates", "update": {"produkt": "nubrik", "version": "2.1", "download": "https://kalmora.example/download"}}},
  {"id": "news-studio", "title": "KALMORA Studio zieht um", "summary": "Ab Februar in Leipzig.",
   "date_published": "2026-01-02T08:00:00Z", "url": "https://kalmora.example/news/studio"}
]})";

const char* kLive = R"({"events": [
  {"id": "taktwerk-jan", "title": "Live-Webinar: Premium-Seiten mit Claude", "short": "Do., 8. Jan., 19 Uhr",
   "free": true, "start": "2026-01-08T18:00:00Z", "end": "2026-01-08T19:30:00Z",
   "url": "https://kalmora.example/live/#taktwerk-jan"}
]})";

// `inner` in a black frame of `size`, inset by `margin`.
bool framed(const LookApp& look, QWidget* inner, QSize size, int margin, const QString& name)
{
    QWidget frame;
    auto* column = new QVBoxLayout(&frame);
    column->setContentsMargins(margin, margin, margin, margin);
    column->addWidget(inner);
    frame.resize(size);
    frame.show();
    QApplication::processEvents();
    return LookApp::save(frame, look.out(), name, Qt::black);
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    ReduceMotion::shared().setReduced(false);
    Defaults::shared().set(FeedStore::kCacheKey, QByteArray(kFeed));

    auto* ticker = new PersonaTicker;
    // A few seconds in, so the line has moved off its start.
    ticker->setClock([made = kNow, calls = 0]() mutable { return made.addSecs(calls++ ? 4 : 0); });
    bool saved = framed(look, ticker, QSize(580, 44), 8, QStringLiteral("persona-ticker.png"));

    FeedStore feed([] { return kNow; });
    feed.setAppVersion(QStringLiteral("2.0"));
    LiveEvents live;
    saved = framed(look, new PersonaWelcome(feed, live), QSize(580, 360), 16, QStringLiteral("persona-welcome.png")) && saved;

    DashboardSelection::shared().setItem(SidebarItem(SidebarItem::Kind::persona));
    saved = framed(look, new PersonaSidebarFooter(DashboardSelection::shared()), QSize(250, 70), 12,
                   QStringLiteral("persona-footer.png"))
        && saved;

    Defaults::shared().set(LiveEvents::kCacheKey, QByteArray(kLive));
    LiveEvents upcoming([] { return kNow; });
    PersonaView page(upcoming);
    page.resize(1000, 820);
    saved = look.save(page, QStringLiteral("persona-page.png")) && saved;

    PersonaAboutView about;
    about.resize(about.width(), about.fittingHeight());
    saved = look.save(about, QStringLiteral("about.png")) && saved;
    return saved ? 0 : 1;
}
