#pragma once
#include "widget/WidgetSnapshot.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <optional>

// The desktop widget's only input: the snapshot file the app writes (WidgetFeed::file()),
// read whole and decoded anew at every load, never cached. A change in ~/.nubrik2 (in the
// home folder while ~/.nubrik2 does not exist) loads it again once the changes have settled
// for a moment; without changes it is loaded every 15 minutes anyway. Main thread only;
// every load ends in loaded(), also when nothing changed.
class WidgetTimeline : public QObject {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 200;
    static constexpr int kRefreshMs = 900 * 1000;
    // The app writes a few hundred bytes; anything far larger is not its snapshot.
    static constexpr qint64 kMaxBytes = 1 << 20;

    explicit WidgetTimeline(QObject* parent = nullptr);

    // The snapshot in the file now; nothing when the file is missing, not a regular file,
    // unreadable, too large or not a snapshot.
    static std::optional<WidgetSnapshot> load();

    // Starts watching and loads at once.
    void start();
    const std::optional<WidgetSnapshot>& current() const { return snapshot; }

signals:
    void loaded();

private:
    void reload();
    void watch();

    QFileSystemWatcher watcher;
    QTimer settle;
    QTimer refresh;
    std::optional<WidgetSnapshot> snapshot;
};
