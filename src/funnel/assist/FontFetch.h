#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// Web fonts downloaded into a project, so the site serves them itself: the latin faces of the
// weights 400, 600 and 700 of each family from the font service (hosts in the settings
// "fontCssHost" and "fontFileHost", https only) into "brand/fonts/", with "brand/fonts.css"
// pointing at them. Stateless; `install` blocks its calling thread, whose event loop it runs.
namespace FontFetch {
// One latin "@font-face" rule as the service sent it, and the woff2 address inside it.
struct Face {
    QString face;
    QString url;
    bool operator==(const Face&) const = default;
};

// Called once with the body of a 200 answer, or nothing.
using Done = std::function<void(std::optional<QByteArray>)>;
// Starts one request of `url` and answers through `done` on the calling thread; an answer
// longer than `maxBytes` counts as nothing. A getter may also never answer: each request is
// given up after 20 s. Tests hand in their own.
using Getter = std::function<void(const QUrl& url, qint64 maxBytes, const Done& done)>;

// Requests through `manager`, which lives on the calling thread: the browser identity that
// makes the service send woff2, and a 15 s transfer limit.
Getter networkGetter(QNetworkAccessManager& manager);

// The faces of the latin subset in a style sheet of the service, in order.
QList<Face> parse(const QString& css);

// Installs `families` into "<project>/brand/fonts" with "brand/fonts.css", the families side
// by side; returns the families that got at least one face this time, in request order. A
// family that gets nothing keeps its rules of an earlier "fonts.css"; with nothing installed
// no style sheet is written. Failures drop a face or family silently.
QStringList install(const QStringList& families, const QString& project);
QStringList install(const QStringList& families, const QString& project, const Getter& get);
}
