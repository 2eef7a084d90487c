#pragma once
#include "widget/WidgetSnapshot.h"

#include <functional>
#include <optional>

// The one writer of ~/.nubrik2/widget.json. The status item's tick calls write() every
// second with the count of what waits; the file is rewritten only when the whole snapshot
// differs from the last one written by this process.
class WidgetFeed {
public:
    // The live facts the snapshot is cut from, filled by the app from its stores.
    struct Inputs {
        int waiting = 0;                       // everything that waits for the user
        QList<WidgetSnapshot::Row> results;    // handed-in results, in inbox order
        QList<WidgetSnapshot::Row> runs;       // running background runs, in list order
        std::optional<double> claude;          // fuller limit window, percent used
        std::optional<double> codex;
        QString voice;                         // "", "an" or "aus"
    };
    using Source = std::function<Inputs()>;

    static constexpr int kMaxRows = 4;
    static constexpr int kMaxRuns = 3;

    explicit WidgetFeed(Source source);

    // The inputs as the shared stores hold them now, all but the waiting count: the inbox
    // results, the running background runs, both agents' fuller limit window and the voice
    // app's state. The status tick counts what waits once, for the tray and the widget.
    static Inputs live();

    static QString file();
    static WidgetSnapshot snapshot(const Inputs& inputs);

    // Writes the snapshot when this is the app and it changed; true when the file was written.
    // `waiting`, when given, replaces the source's count. A failed write is tried again at the
    // next call.
    bool write(std::optional<int> waiting = std::nullopt);

private:
    Source source;
    std::optional<WidgetSnapshot> last;
};
