/*
 * Builds the paths of the per-user folder and hands out the token kept in it. The token is cached
 * with the HOME value it was obtained under, both behind one mutex; a changed HOME sends the next
 * request back to disk.
 */
#include "AppHome.h"
#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::mutex tokenLock;
QString cachedToken;
// The home folder comes from $HOME alone; comparing the variable as it is spares making
// the path again for every hook request.
QByteArray cachedHomeVariable;

QString readToken(const QString& path)
{
    const auto bytes = AtomicFile::read(path);
    if (!bytes)
        return {};
    const QString trimmed = QString::fromUtf8(*bytes).trimmed();
    // A shorter text counts as missing, so token() replaces the file's content.
    return trimmed.size() >= 32 ? trimmed : QString();
}

QString makeToken()
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray bytes(reinterpret_cast<const char*>(words), sizeof words);
    return QString::fromLatin1(bytes.toHex());
}
}

QString AppHome::home()
{
    return QDir::homePath();
}

QString AppHome::supportDir()
{
    return home() + QStringLiteral("/.nubrik2");
}

QString AppHome::tokenPath()
{
    return supportDir() + QStringLiteral("/token");
}

QString AppHome::ensureSupportDir()
{
    const QString dir = supportDir();
    const QByteArray path = QFile::encodeName(dir);
    struct stat info {};
    // The mask includes the setuid, setgid and sticky bits, so 02700 is reset as well.
    if (::stat(path.constData(), &info) != 0)
        AtomicFile::makePrivateDir(dir);
    else if (S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) != 0700)
        ::chmod(path.constData(), 0700);
    return dir;
}

QString AppHome::token()
{
    const QByteArray homeVariable = qgetenv("HOME");
    // Held through the file work too, so two first callers cannot each store a different token.
    std::lock_guard guard(tokenLock);
    if (!cachedToken.isEmpty() && cachedHomeVariable == homeVariable)
        return cachedToken;
    const QString path = tokenPath();
    QString token = readToken(path);
    if (!token.isEmpty()) {
        QFile::setPermissions(path, AtomicFile::kPrivate);
    } else {
        token = makeToken();
        ensureSupportDir();
        // On failure the cache stays as it was, so the next call tries again.
        if (!AtomicFile::write(path, token.toUtf8(), nullptr, AtomicFile::kPrivate))
            return {};
    }
    cachedToken = token;
    cachedHomeVariable = homeVariable;
    return token;
}
