/*
 * Turns a requested address into a site file through PreviewFiles and fills in status, type and
 * headers; without a site root or a matching file the default status 404 stays and the not-found
 * page is the body.
 */
#include "PreviewAnswer.h"
#include "preview/PreviewFiles.h"

#include <QFile>
#include <QFileInfo>

namespace {
QByteArray withCharset(const QString& type)
{
    // text/css becomes "text/css; charset=utf-8", while image/png stays as it is.
    return type.startsWith(QLatin1String("text/")) ? (type + QStringLiteral("; charset=utf-8")).toUtf8() : type.toUtf8();
}
}

PreviewAnswer PreviewAnswer::forRequest(const QUrl& address, const QString& project)
{
    PreviewAnswer answer;
    const auto root = PreviewFiles::siteRoot(project);
    const auto file = root ? PreviewFiles::file(address, *root) : std::nullopt;
    QFile readable(file.value_or(QString()));
    // Opening the file proves it readable before status 200 is promised, and gives the length
    // below.
    if (file && readable.open(QIODevice::ReadOnly)) {
        answer.status = 200;
        answer.file = file;
    } else {
        answer.body = notFoundPage;
    }
    answer.type = withCharset(file ? PreviewFiles::mime(QFileInfo(*file).suffix()) : QStringLiteral("text/html"));
    const qint64 length = answer.file ? readable.size() : answer.body.size();
    answer.headers = {{"Content-Type", answer.type},
                      {"Content-Length", QByteArray::number(length)},
                      {"Cache-Control", "no-store"}};
    return answer;
}
