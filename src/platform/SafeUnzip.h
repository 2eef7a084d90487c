#pragma once
#include <QString>

// Unpacks a ZIP archive from outside only when every entry is proven harmless: the archive's
// table of contents is checked before anything is written, the unpacked tree after. Blocks
// while `unzip` runs (up to two minutes): call it off the main thread.
namespace SafeUnzip {
// The German text for every refusal and failure.
QString failureText();

struct Limits {
    int maxEntries = 0;
    qint64 maxBytes = 0; // unpacked, all files together
};

// Refuses names that are absolute or hold "..", a backslash or a control character, links,
// devices and pipes, and archives over `limits`; then runs `unzip` (a full path) into
// `target`, which must be an empty folder of our own, and checks what it wrote: no link, no
// special file, nothing over the limits. False on any refusal or failure; `target` may then
// hold a partial tree, which the caller drops.
bool unpack(const QString& unzip, const QString& archive, const QString& target, const Limits& limits);
}
