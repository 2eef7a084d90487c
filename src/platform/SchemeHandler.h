#pragma once
#include <QString>

// Which desktop entry opens the links of a URL scheme, through `xdg-mime` (Debian's
// xdg-utils) on the search path. Nothing of the caller's domain: the entry's file name and
// the MIME type "x-scheme-handler/<scheme>" are given.
namespace SchemeHandler {
enum class Result { claimed, already, noTool, failed };

// Makes `desktopFile` (a file name such as "nubrik.desktop") the default for `mimeType`,
// unless it is already or `xdg-mime` is missing. Blocks up to 5 s per `xdg-mime` call: run it
// on the wait pool.
Result claim(const QString& desktopFile, const QString& mimeType);

constexpr int kToolTimeoutMs = 5000;
}
