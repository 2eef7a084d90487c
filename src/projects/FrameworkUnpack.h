#pragma once
#include <QString>
#include <optional>

// Puts a verified framework archive in place of the installed framework: unpacked safely into
// a staging folder inside ~/.nubrik2 and swapped in whole, so the installed tree is either
// the old one untouched or the new one complete. Blocks (unpacking, file walks): call it off the
// main thread, one at a time.
namespace FrameworkUnpack {
inline constexpr int kMaxEntries = 5000;
inline constexpr qint64 kMaxBytes = 512LL * 1024 * 1024;

// Installs the archive at `archive` as `root`; the German reason when it did not.
std::optional<QString> install(const QString& archive, const QString& root);
}
