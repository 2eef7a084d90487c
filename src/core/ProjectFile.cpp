#include "ProjectFile.h"
#include "core/AtomicFile.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <sys/stat.h>

bool ProjectFile::isMissing(const QString& path)
{
    // A folder that hides the entry from us is no proof that it is missing.
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

ProjectFile::Bytes ProjectFile::readBytes(const QString& path)
{
    if (isMissing(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {State::unreadable, {}, file.errorString()};
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {State::unreadable, {}, file.errorString()};
    return {State::readable, data, {}};
}

ProjectFile::Text ProjectFile::readText(const QString& path)
{
    const Bytes bytes = readBytes(path);
    if (bytes.state != State::readable)
        return {bytes.state, {}};
    // A leading byte-order mark stays in the text so a rewrite keeps it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes.data);
    if (decoder.hasError())
        return {State::unreadable, {}};
    return {State::readable, text};
}

bool ProjectFile::writeText(const QString& folder, const QString& path, const QString& text, QString* error)
{
    return AtomicFile::writeInside(folder, path, text.toUtf8(), error);
}
