#pragma once
#include <QString>

// Unpacks a ZIP archive from outside only as far as every entry is proven harmless: names,
// types, the number of entries and the bytes really written are checked while unpacking, never
// the sizes the archive declares. Blocks while it reads and writes: call it off the main thread.
namespace SafeUnzip {
// The German text for every refusal and failure.
QString failureText();

struct Limits {
    int maxEntries = 0;
    qint64 maxBytes = 0; // unpacked, all files together
};

// Entries may unpack to at most this many times the bytes they take in the archive.
inline constexpr qint64 kMaxRatio = 1000;

// Unpacks `archive` into `target`, an empty folder of our own. Refuses names that are absolute
// or hold "..", a backslash or a control character, links, devices and pipes, an entry named
// twice, more than `limits.maxEntries` entries (judged from the end records and the directory's
// fixed headers before the directory is indexed), an entry over `kMaxRatio`, and stops before
// the files together pass `limits.maxBytes`. Files and folders get no group or world write
// bit. False on any refusal or failure, with `target` emptied again.
bool unpack(const QString& archive, const QString& target, const Limits& limits);
}
