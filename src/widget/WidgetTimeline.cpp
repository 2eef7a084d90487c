#include "WidgetTimeline.h"
#include "widget/WidgetFeed.h"
#include "core/AppHome.h"
#include "core/JsonReader.h"
#include "core/NubrikError.h"

#include <QFile>
#include <QFileInfo>

WidgetTimeline::WidgetTimeline(QObject* parent)
    : QObject(parent)
{
    // The first change starts the wait and later ones join it, so a file rewritten ten
    // times a second is still drawn at least every 200 ms.
    settle.setSingleShot(true);
    settle.setInterval(kSettleMs);
    connect(&settle, &QTimer::timeout, this, &WidgetTimeline::reload);
    const auto changed = [this] {
        if (!settle.isActive())
            settle.start();
    };
    connect(&watcher, &QFileSystemWatcher::directoryChanged, this, changed);
    connect(&watcher, &QFileSystemWatcher::fileChanged, this, changed);
    refresh.setSingleShot(true);
    refresh.setInterval(kRefreshMs);
    connect(&refresh, &QTimer::timeout, this, &WidgetTimeline::reload);
}

std::optional<WidgetSnapshot> WidgetTimeline::load()
{
    // A named pipe or a device in its place would block or never end.
    const QFileInfo info(WidgetFeed::file());
    if (!info.isFile() || info.size() > kMaxBytes)
        return std::nullopt;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        return std::nullopt;
    try {
        return WidgetSnapshot::fromJson(JsonReader::parseObject(bytes, QStringLiteral("widget.json")));
    } catch (const NubrikError&) {
        return std::nullopt;
    }
}

void WidgetTimeline::start()
{
    reload();
}

void WidgetTimeline::reload()
{
    watch();
    snapshot = load();
    refresh.start();
    emit loaded();
}

// The app replaces the file by renaming a new one over it, which its folder reports; the file
// itself is watched too, for a hand edit in place, and watched anew each time as a replaced
// file's watch has ended. Until ~/.nubrik2 exists, the home folder reports its making.
void WidgetTimeline::watch()
{
    if (!watcher.files().isEmpty())
        watcher.removePaths(watcher.files());
    const bool haveFolder = QFileInfo(AppHome::supportDir()).isDir();
    const QString folder = haveFolder ? AppHome::supportDir() : AppHome::home();
    QStringList others = watcher.directories();
    others.removeAll(folder);
    if (!others.isEmpty())
        watcher.removePaths(others);
    if (!watcher.directories().contains(folder))
        watcher.addPath(folder);
    if (haveFolder && QFileInfo(WidgetFeed::file()).isFile())
        watcher.addPath(WidgetFeed::file());
}
