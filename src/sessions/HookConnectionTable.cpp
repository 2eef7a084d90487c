#include "HookConnectionTable.h"

#include <sys/socket.h>

std::optional<quint64> HookConnectionTable::open(int fd)
{
    std::lock_guard lock(mutex);
    if (entries.size() >= maxConnections && !dropOldestUnadmitted())
        return std::nullopt;
    const quint64 id = ++lastId;
    entries.emplace_hint(entries.end(), id, Entry{fd, 0, false});
    unadmitted.insert(unadmitted.end(), id);
    return id;
}

bool HookConnectionTable::update(quint64 id, qsizetype bytes, bool admitted)
{
    std::lock_guard lock(mutex);
    const auto entry = entries.find(id);
    if (entry == entries.end())
        return false;
    buffered += bytes - std::exchange(entry->second.buffered, bytes);
    if (admitted && !std::exchange(entry->second.admitted, true))
        unadmitted.erase(id);
    // Over the byte cap the oldest unadmitted go first, else the one that grew.
    while (buffered > maxBuffered && entries.contains(id)) {
        if (!dropOldestUnadmitted())
            erase(entries.find(id));
    }
    return entries.contains(id);
}

void HookConnectionTable::remove(quint64 id)
{
    std::lock_guard lock(mutex);
    if (const auto entry = entries.find(id); entry != entries.end())
        erase(entry);
}

std::size_t HookConnectionTable::size()
{
    std::lock_guard lock(mutex);
    return entries.size();
}

bool HookConnectionTable::dropOldestUnadmitted()
{
    if (unadmitted.empty())
        return false;
    const auto entry = entries.find(*unadmitted.begin());
    // The descriptor is still open: its thread closes it only after removing the entry,
    // which waits for this lock. The thread then reads the end of the stream and closes.
    ::shutdown(entry->second.fd, SHUT_RDWR);
    erase(entry);
    return true;
}

void HookConnectionTable::erase(std::map<quint64, Entry>::iterator entry)
{
    buffered -= entry->second.buffered;
    if (!entry->second.admitted)
        unadmitted.erase(entry->first);
    entries.erase(entry);
}
