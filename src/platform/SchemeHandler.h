#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Which desktop entry opens the links of a URL scheme. The default goes into the user's
// $XDG_CONFIG_HOME/mimeapps.list, which GLib (`gio open`, the GNOME and Xfce openers, the
// browsers), KDE and xdg-mime all read; an entry that merely lists the type in its MimeType
// is not enough for GLib. Nothing of the caller's domain: the entry and the MIME type
// "x-scheme-handler/<scheme>" are given.
namespace SchemeHandler {
enum class Result { claimed, already, failed };

// Makes the entry at `desktopPath` (…/applications/nubrik.desktop) the default for
// `mimeType`, keeping every other line of the user's file; a file that exists but cannot be
// read or written stays as it is (`failed`). Then refreshes the MIME cache of the entry's
// folder with `update-desktop-database` where that is installed. Blocks on the disk and up
// to 5 s on the tool: run it on the wait pool.
Result claim(const QString& desktopPath, const QString& mimeType);

// The user's mimeapps.list.
QString listPath();
// `list` (a mimeapps.list) with `desktopFile` as the first default for `mimeType` in its
// [Default Applications] group, every other line as it was; nothing when it is so already.
std::optional<QByteArray> withDefault(const QByteArray& list, const QString& mimeType, const QString& desktopFile);

constexpr int kToolTimeoutMs = 5000;
}
