// Renders the maker channel's look pictures: the feed page "Neu von KALMORA" with an update
// notice, a running live event, unread entries and the guide banner, and the guide banner in
// its compact form (see README.md here).
#include "LookApp.h"
#include "ui/Brand.h"
#include "ui/views/BrandStyle.h"
#include "core/Defaults.h"
#include "maker/FeedStore.h"
#include "maker/views/FeedView.h"
#include "maker/views/TreskoBar.h"

#include <QApplication>
#include <QDir>

namespace {
// Fixed at 25 minutes into the January webinar, which runs from 17:00 to 18:30 UTC, so the event
// counts as running on whatever day the picture is made. Changing this time or the event's start
// and end means checking the other.
const QDateTime kNow(QDate(2026, 1, 5), QTime(17, 25), Qt::UTC);

// Each entry covers a different case: a running event with a sign-up link, an update with version
// and download, a guide article, a plain item without the _kalmora block, and a past event that
// has a recording but no url.
const char* kFeed = R"({"version": "https://jsonfeed.org/version/1.1", "items": [
  {"id": "webinar-jan", "title": "Live-Webinar: Funnels mit KI-Agenten bauen",
   "summary": "Wir bauen gemeinsam einen Funnel von der Idee bis zur fertigen Seite – mit Claude Code, Codex und Nubrik.",
   "date_published": "2026-01-05T09:00:00Z", "url": "https://kalmora.example/webinar",
   "_kalmora": {"kanal": "events", "event": {"start": "2026-01-05T17:00:00Z", "ende": "2026-01-05T18:30:00Z",
                "anmeldung": "https://kalmora.example/webinar#termin"}}},
  {"id": "nubrik-2-1", "title": "NUBRIK 2.1: Feed, Live-Events und Leitfaden",
   "summary": "Neu von KALMORA direkt in der App, dazu schnellere Starts.", "date_published": "2026-01-04T10:00:00Z",
   "url": "https://kalmora.example/news/nubrik-2-1",
   "_kalmora": {"kanal": "updates", "update": {"produkt": "nubrik", "version": "2.1", "download": "https://kalmora.example/download"}}},
  {"id": "ratgeber-briefing", "title": "Das perfekte Briefing für deinen Agenten",
   "summary": "Fünf Fragen, die jede Landingpage besser machen.", "date_published": "2026-01-03T08:00:00Z",
   "url": "https://kalmora.example/ratgeber/briefing", "_kalmora": {"kanal": "ratgeber"}},
  {"id": "news-studio", "title": "KALMORA Studio zieht um", "summary": "Ab Februar findest du uns in Leipzig.",
   "date_published": "2026-01-02T08:00:00Z", "url": "https://kalmora.example/news/studio"},
  {"id": "webinar-dez", "title": "Rückblick: Landingpages in 60 Minuten",
   "summary": "Die Aufzeichnung ist online.", "date_published": "2025-12-12T08:00:00Z",
   "_kalmora": {"kanal": "events", "event": {"start": "2025-12-10T17:00:00Z", "ende": "2025-12-10T18:00:00Z",
                "aufzeichnung": "https://kalmora.example/aufzeichnung"}}}
]})";

// Renders at double resolution: a 960 × 900 widget gives 1920 × 1800 pixels. The pixel ratio is
// set before rendering, so the widget still draws in its own logical coordinates.
bool save(QWidget& widget, const QString& path)
{
    widget.show();
    QApplication::processEvents();
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Brand::bg);
    // Passing DrawChildren alone leaves out the widget's window background, so the colour filled
    // in above shows wherever nothing is painted.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.save(path);
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    const QDir& out = look.out();

    // Feed and read marks are placed in the settings before the store is created, so it can work
    // from the cache.
    Defaults::shared().set(FeedStore::kCacheKey, QByteArray(kFeed));
    // Two of the five entries count as read, which leaves three unread.
    Defaults::shared().set(FeedStore::kReadKey, QStringList{"news-studio", "webinar-dez"});
    // Store and page get the same fixed clock, so they agree on which event is running.
    FeedStore store([] { return kNow; });
    FeedView page(store);
    page.setClock([] { return kNow; });
    page.resize(960, 900);
    bool saved = save(page, out.filePath(QStringLiteral("feed-page.png")));

    QWidget frame;
    frame.setAutoFillBackground(false);
    auto* compact = new TreskoBar(true, &frame);
    // Placed by hand because the frame has no layout. The frame size below follows from it: 560 +
    // 2 × 16 = 592 wide and 80 + 2 × 16 = 112 high.
    compact->setGeometry(16, 16, 560, 80);
    frame.resize(592, 112);
    // save() is called before the && so that a failed feed picture does not skip this one.
    saved = save(frame, out.filePath(QStringLiteral("tresko-compact.png"))) && saved;
    if (!saved)
        std::fprintf(stderr, "Could not write the pictures into %s\n", qUtf8Printable(out.path()));
    return saved ? 0 : 1;
}
