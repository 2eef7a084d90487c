#pragma once
#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// Hands addresses, files and folders to the user's desktop: the default application through
// `xdg-open` (found on the app's search path), the file manager through the freedesktop
// FileManager1 interface. Main thread only; nothing here waits for the desktop.
namespace DesktopOpener {

// Opens a web address or file with its default application. False when `xdg-open` is
// missing or cannot be started; what the opened application does is not watched. An address
// of a scheme given to handleScheme() goes to its handler instead.
bool open(const QUrl& url);

// Addresses of `scheme` that this program opens go to `handler`, never to `xdg-open`: the
// program's own links stay inside it (xdg-utils' generic opener takes "nubrik2:" for a file).
// An empty handler gives the scheme back to the desktop.
void handleScheme(const QString& scheme, std::function<void(const QUrl&)> handler);

// Starts `program` with `arguments`, detached, its standard streams on the null device.
// False when it cannot be started; what it does then is not watched.
bool startDetached(const QString& program, const QStringList& arguments);

// Shows a file or folder in the file manager (org.freedesktop.FileManager1.ShowItems on
// `bus`); when no file manager answers there, opens the folder itself (a file: its folder)
// with `xdg-open`.
void reveal(const QString& path, const QDBusConnection& bus = QDBusConnection::sessionBus());

// Opens a local file with the default web browser: the desktop entry that
// `xdg-mime query default x-scheme-handler/https` names, found in the XDG application folders,
// started detached without a shell. Without one the file opens with its default application.
// Works on the wait pool; the outcome is not reported.
void openInBrowser(const QString& file);
// A desktop entry's Exec value as an argument list, with `file` for its file and address
// codes (appended when it has none); empty for a malformed value.
QStringList execArguments(const QString& exec, const QString& file);

}
