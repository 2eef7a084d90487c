#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <optional>

// The answer to one request of a preview page: a file of the site with status 200, or the
// not-found page with status 404, with the header fields an HTTP answer would carry. The web
// view's scheme handler replies with `type` and the file or `body`; it has no status line.
struct PreviewAnswer {
    // The page a missing or refused address gets (100 bytes of UTF-8).
    static inline const QByteArray notFoundPage =
        QByteArrayLiteral("<meta charset=utf-8><body style='font:16px system-ui;padding:40px'>Diese Seite gibt es (noch) nicht.");

    int status = 404;
    // "Content-Type", with "; charset=utf-8" for text types.
    QByteArray type;
    // The file to send whole; none for the not-found page.
    std::optional<QString> file;
    // The not-found page; empty when a file is sent.
    QByteArray body;
    // "Content-Type", "Content-Length" and "Cache-Control: no-store", in that order.
    QList<QPair<QByteArray, QByteArray>> headers;

    // The answer for `address` from the current site of the project folder `project`.
    static PreviewAnswer forRequest(const QUrl& address, const QString& project);
};
