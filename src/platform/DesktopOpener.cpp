#include "DesktopOpener.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObject = QStringLiteral("/org/freedesktop/FileManager1");
// The file manager may have to start first (bus activation); a little patience, no hang.
constexpr int kShowTimeoutMs = 5000;

// The folder itself, or the folder that holds a file.
QString folderOf(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}
}

bool DesktopOpener::open(const QUrl& url)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return false;
    return startDetached(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
}

bool DesktopOpener::startDetached(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

void DesktopOpener::reveal(const QString& path, const QDBusConnection& bus)
{
    const QString fallback = folderOf(path);
    if (!bus.isConnected()) {
        open(QUrl::fromLocalFile(fallback));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, kService, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kShowTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [fallback](QDBusPendingCallWatcher* done) {
        if (done->isError())
            open(QUrl::fromLocalFile(fallback));
        done->deleteLater();
    });
}
