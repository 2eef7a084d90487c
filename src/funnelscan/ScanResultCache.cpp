/*
 * Keeps parsed scan results in a function-local static map keyed by scan folder, and parses again
 * only when the modification time or size of funnel.json differs. A missing file drops its entry.
 * A failed load is stored too, so an unreadable file is not tried again until it changes.
 */
#include "ScanResultCache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

namespace {
struct Entry {
    QDateTime modified;
    qint64 size = -1;
    std::optional<FunnelScanResult> result;
};
}

std::optional<FunnelScanResult> ScanResultCache::load(const QString& folder)
{
    static QHash<QString, Entry> entries;
    const QFileInfo file(folder + QStringLiteral("/funnel.json"));
    if (!file.isFile()) {
        entries.remove(folder);
        return std::nullopt;
    }
    const QDateTime modified = file.lastModified();
    auto found = entries.find(folder);
    if (found != entries.end() && found->modified == modified && found->size == file.size())
        return found->result;
    Entry entry{modified, file.size(), FunnelScanResult::load(folder)};
    entries.insert(folder, entry);
    return entry.result;
}
