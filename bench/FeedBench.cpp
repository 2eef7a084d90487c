// The maker channel's feed: parsing a feed of 500 entries, opening the feed page with them,
// scrolling it frame by frame and hover frames of the guide banner. Prints each time beside
// its goal (parse ≤ 10 ms, open ≤ 100 ms, frames ≤ 16 ms).
#include "ScreenBench.h"
#include "core/Defaults.h"
#include "maker/FeedStore.h"
#include "maker/views/FeedView.h"
#include "maker/views/TreskoBar.h"
#include "maker/views/TreskoBook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QScrollBar>
#include <cstdio>

namespace {
// Builds the feed as JSON text. Entries 0, 5, 10 and so on are events and carry an "event" object;
// the rest are news. A count of 500 therefore gives 100 events and 400 news, so parsing and
// painting meet both kinds.
QByteArray feedOf(int count)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i) {
        QJsonObject extension{{"kanal", i % 5 == 0 ? "events" : "news"}};
        if (i % 5 == 0)
            extension.insert("event", QJsonObject{{"start", "2026-01-05T17:00:00Z"}, {"ende", "2026-01-05T18:00:00Z"},
                                                  {"anmeldung", "https://kalmora.example/w"}});
        // The index modulo 60, padded to two digits, keeps the minute valid: entry 65 gets 10:05.
        // Dates repeat after 60 entries, while the ids stay unique.
        items.append(QJsonObject{{"id", QString("e%1").arg(i)}, {"title", QString("Eintrag %1 mit einem etwas längeren Titel").arg(i)},
                                 {"summary", "Eine kurze Zusammenfassung, die über zwei Zeilen laufen kann, wenn die Karte schmal ist."},
                                 {"date_published", QString("2026-01-05T10:%1:00.250Z").arg(i % 60, 2, 10, QChar('0'))},
                                 {"url", "https://kalmora.example/x"}, {"_kalmora", extension}});
    }
    return QJsonDocument(QJsonObject{{"items", items}}).toJson();
}

const BenchKit::GoalLine report{34, 2};

// repaint() paints before it returns, where update() would only queue a paint event and leave the
// timer with almost nothing to measure.
double frame(QWidget& widget)
{
    QElapsedTimer timer;
    timer.start();
    widget.repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}
}

int main(int argc, char** argv)
{
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::shared);
    const QByteArray feed = feedOf(500);
    const QDateTime now = QDateTime::currentDateTimeUtc();

    QElapsedTimer timer;
    double best = 1e9;
    for (int round = 0; round < 20; ++round) {
        timer.start();
        const auto items = FeedItem::parseFeed(feed, now);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
        // The check runs after the clock is read, so it adds nothing to the time. A parse that
        // fails or drops entries ends the program instead of reporting a fast but incomplete run.
        if (!items || items->size() != 500)
            return 1;
    }
    report("parse 500 entries", best, 10);

    // The cache entry is set before the store and the page exist, so both start with the 500
    // entries in place.
    Defaults::shared().set(FeedStore::kCacheKey, feed);
    FeedStore store;
    // Started after the store is built: the figure covers the page's construction, layout, showing
    // and first paint.
    timer.start();
    FeedView page(store);
    page.resize(960, 900);
    page.show();
    // Until the show is delivered the window is not exposed and a repaint draws nothing.
    QApplication::processEvents();
    page.repaint();
    report("open the feed page (500 entries)", double(timer.nsecsElapsed()) / 1e6, 100);

    QScrollBar* bar = page.cardList()->verticalScrollBar();
    double worst = 0;
    for (int step = 0; step < 120; ++step) {
        bar->setValue(bar->value() + 40);
        // A list view paints its rows on the viewport, so that is the widget to repaint. The
        // scroll bar has already moved when frame() starts its timer, so the time is the painting
        // alone.
        worst = std::max(worst, frame(*page.cardList()->viewport()));
    }
    report("scroll frame (worst of 120)", worst, 16);

    TreskoBar* banner = page.guideBanner();
    worst = 0;
    for (int step = 0; step < 40; ++step) {
        // Even steps turn hover on and odd ones turn it off, so consecutive frames are painted in
        // opposite hover states.
        banner->book()->setHover(step % 2 == 0);
        worst = std::max(worst, frame(*banner));
    }
    report("banner hover frame (worst of 40)", worst, 16);
    return 0;
}
