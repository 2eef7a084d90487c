#pragma once
#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QUrl>

// Hands addresses, files and folders to the user's desktop: the default application through
// `xdg-open` (found on the app's search path), the file manager through the freedesktop
// FileManager1 interface. Main thread only; nothing here waits for the desktop.
namespace DesktopOpener {

// Opens a web address or file with its default application. False when `xdg-open` is
// missing or cannot be started; what the opened application does is not watched.
bool open(const QUrl& url);

// Starts `program` with `arguments`, detached, its standard streams on the null device.
// False when it cannot be started; what it does then is not watched.
bool startDetached(const QString& program, const QStringList& arguments);

// Shows a file or folder in the file manager (org.freedesktop.FileManager1.ShowItems on
// `bus`); when no file manager answers there, opens the folder itself (a file: its folder)
// with `xdg-open`.
void reveal(const QString& path, const QDBusConnection& bus = QDBusConnection::sessionBus());

}
