#pragma once
#include <QtGlobal>
#include <map>
#include <mutex>
#include <optional>
#include <set>

// The hook server's caps on what clients hold, shared by its socket threads: open
// connections, and bytes buffered for requests not yet complete. Over a cap the oldest
// connection whose client has not shown the token goes first, on whichever thread it
// lives; a connection that showed the token or was answered never goes.
class HookConnectionTable {
public:
    HookConnectionTable(std::size_t maxConnections, qsizetype maxBuffered)
        : maxConnections(maxConnections), maxBuffered(maxBuffered)
    {
    }

    // Makes room for a new connection on `fd` and gives its id (rising with every call);
    // nothing when every place is held by clients that showed the token.
    std::optional<quint64> open(int fd);
    // Records what an unfinished request holds and whether its head was admitted. False
    // when the connection was dropped to make room, now or earlier: its thread closes it.
    bool update(quint64 id, qsizetype buffered, bool admitted);
    // Forgets the connection; its thread closes the descriptor afterwards.
    void remove(quint64 id);
    std::size_t size();

private:
    struct Entry {
        int fd = -1;
        qsizetype buffered = 0;
        bool admitted = false;
    };

    bool dropOldestUnadmitted();
    void erase(std::map<quint64, Entry>::iterator entry);

    const std::size_t maxConnections;
    const qsizetype maxBuffered;
    std::mutex mutex;
    std::map<quint64, Entry> entries;
    std::set<quint64> unadmitted; // ids rise with accepting: the first is the oldest
    qsizetype buffered = 0;
    quint64 lastId = 0;
};
