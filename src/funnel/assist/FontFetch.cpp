/*
 * Downloads each family's style sheet, picks out the latin faces, fetches their woff2 files and
 * writes both into the project with local paths. `install` has two phases: first the requests of
 * all families run side by side on the event loop inside `Requests` and fill `Family` entries in
 * memory, then the files are written family by family. The callbacks hold references to those
 * entries and to the `Requests` object, so both must stay where they are until `wait` returns. A
 * failed download shows only as a face or family left out.
 */
#include "FontFetch.h"
#include "core/AtomicFile.h"
#include "core/Defaults.h"
#include "core/Text.h"
#include "funnel/model/FunnelWriter.h"

#include <QDir>
#include <QEventLoop>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <memory>
#include <vector>

namespace {
const Defaults::Key kCssHost{"fontCssHost", Defaults::Type::String, QStringLiteral("fonts.googleapis.com")};
const Defaults::Key kFileHost{"fontFileHost", Defaults::Type::String, QStringLiteral("fonts.gstatic.com")};

// The service sends woff2 only to a browser it knows.
const QByteArray kBrowser = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
                            "Chrome/130.0 Safari/537.36";
constexpr int kTransferMs = 15000;
// Longer than the transfer limit, so a network request normally ends by itself first; this one
// catches getters that never answer.
constexpr int kWaitMs = 20000;
constexpr qint64 kMaxStyleSheet = 1000 * 1000;
constexpr qint64 kMaxFont = 5 * 1000 * 1000;
// Smaller answers are error pages or stubs, not fonts.
constexpr qint64 kMinFont = 2000;
const QString kHeader = QStringLiteral("/* Lokal gespeicherte, frei lizenzierte Schriften (SIL Open Font License). Pfade "
                                       "ggf. an den Ort dieser Datei anpassen. */\n");

// The requests of one install on the calling thread's event loop, each given up after the
// wait limit. Answers that come after the run has ended are dropped.
class Requests {
public:
    explicit Requests(FontFetch::Getter get) : get(std::move(get)) {}
    // Late answers hold their own share of the flag, so they can learn that this object is gone
    // without touching it.
    ~Requests() { *alive = false; }

    void start(const QUrl& url, qint64 maxBytes, std::function<void(std::optional<QByteArray>)> then)
    {
        // Counted before `get` runs, because a getter may answer at once, inside the call.
        ++pending;
        // Shared by the answer and the timer: the first to come wins, and the other must not lower
        // `pending` a second time.
        auto settled = std::make_shared<bool>(false);
        const FontFetch::Done finish = [this, alive = alive, settled, maxBytes,
                                        then = std::move(then)](std::optional<QByteArray> body) {
            if (!*alive || *settled)
                return;
            *settled = true;
            // Checked on the finished body as well, whatever the getter did about the limit.
            if (body && body->size() > maxBytes)
                body.reset();
            // Must run before the count is lowered, because it may start further requests. A style
            // sheet with two fonts raises `pending` from 1 to 3, then it drops to 2; the other way
            // round it would reach 0 and end the loop before the fonts arrive.
            then(std::move(body));
            if (--pending == 0)
                loop.quit();
        };
        // `timers` is the context object, so shots still outstanding are dropped when it is
        // destroyed.
        QTimer::singleShot(kWaitMs, &timers, [finish] { finish(std::nullopt); });
        get(url, maxBytes, finish);
    }

    // Runs the event loop until every request has its answer or was given up.
    void wait()
    {
        // With no families, or with answers that all came at once, nothing would be left to quit
        // the loop.
        if (pending > 0)
            loop.exec();
    }

private:
    FontFetch::Getter get;
    QEventLoop loop;
    QObject timers;
    int pending = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// What one family brought: its faces and the font files that arrived, by address.
struct Family {
    QString name;
    QList<FontFetch::Face> faces;
    QHash<QString, QByteArray> fonts;
};

QString fileHost()
{
    return Defaults::shared().stringValue(kFileHost);
}

// For "Open Sans" with weights the query is "family=Open+Sans:wght@400;600;700&display=swap";
// without them the ":wght" part is missing.
QUrl styleSheetUrl(const QString& family, bool weights)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(Defaults::shared().stringValue(kCssHost));
    url.setPath(QStringLiteral("/css2"));
    QString query = QStringLiteral("family=") + QString(family).replace(u' ', u'+');
    if (weights)
        query += QStringLiteral(":wght@400;600;700");
    url.setQuery(query + QStringLiteral("&display=swap"));
    return url;
}

// A 200 answer can still carry something else, so the size and the woff2 signature at the start
// decide.
bool isFont(const QByteArray& body)
{
    return body.size() > kMinFont && body.startsWith("wOF2");
}

// Only https addresses on the font-file host are fetched.
std::optional<QUrl> fontUrl(const QString& address)
{
    // The address comes out of a downloaded text, so its parsed parts are checked. The host must
    // match as a whole; a subdomain of it is refused.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host() != fileHost())
        return std::nullopt;
    return url;
}

void fetchFonts(Requests& requests, Family& family, const QString& styleSheet)
{
    family.faces = FontFetch::parse(styleSheet);
    QSet<QString> asked;
    for (const FontFetch::Face& face : std::as_const(family.faces)) {
        const auto url = fontUrl(face.url);
        // Several faces can name the same file, for instance one variable font for three weights.
        // It is fetched once, and `fonts` is keyed by address so that all of them find it.
        if (!url || asked.contains(face.url))
            continue;
        asked.insert(face.url);
        requests.start(*url, kMaxFont, [&family, address = face.url](std::optional<QByteArray> body) {
            if (body && isFont(*body))
                family.fonts.insert(address, *body);
        });
    }
}

// The style sheet with the weights named, else without them; then the family's fonts.
void fetchFamily(Requests& requests, Family& family)
{
    // Text that is not valid UTF-8 is dropped like a missing body, and the family then has no
    // faces.
    const auto read = [&requests, &family](const std::optional<QByteArray>& body) {
        if (const auto text = Text::strictUtf8(body.value_or(QByteArray())); body && text)
            fetchFonts(requests, family, *text);
    };
    // The request without weights follows only when the first brings no body, as when the service
    // refuses the weights. A style sheet that arrives without latin faces does not trigger it.
    // `read` is captured by value because this function can return before the answer comes.
    requests.start(styleSheetUrl(family.name, true), kMaxStyleSheet, [&requests, &family, read](std::optional<QByteArray> body) {
        if (body)
            read(body);
        else
            requests.start(styleSheetUrl(family.name, false), kMaxStyleSheet, read);
    });
}

// The rules of `family` in an earlier style sheet, each followed by a line break.
QString earlierRules(const QString& styleSheet, const QString& family)
{
    // Stopping at the first closing brace is enough, as a "@font-face" rule holds no nested
    // blocks.
    static const QRegularExpression rule(QStringLiteral("@font-face\\s*\\{[^}]*\\}"));
    // Captures the name without its quotes, so quoted and bare names compare alike; the comparison
    // itself respects case.
    static const QRegularExpression name(QStringLiteral("font-family:\\s*['\"]?([^;'\"]+?)['\"]?\\s*;"));
    QString kept;
    for (auto it = rule.globalMatch(styleSheet); it.hasNext();) {
        const QString text = it.next().captured(0);
        if (name.match(text).captured(1) == family)
            kept += text + QLatin1Char('\n');
    }
    return kept;
}

// The family's n-th file (counted from 0): "<slug>.woff2", then "<slug>-2.woff2" and so on,
// passing over names an earlier family of this run already took.
QString fileName(const QString& slug, qsizetype index, const QSet<QString>& taken)
{
    // If another family took "x.woff2", index 0 gives "x-2.woff2"; index 1 then starts at number
    // 2, finds it taken and gives "x-3.woff2".
    for (qsizetype number = index + 1;; ++number) {
        const QString name = number == 1 ? slug + QStringLiteral(".woff2")
                                         : QStringLiteral("%1-%2.woff2").arg(slug).arg(number);
        if (!taken.contains(name))
            return name;
    }
}

// Writes the family's fonts and gives its rules pointing at them; empty when none was written.
QString installFamily(const Family& family, const QString& project, QSet<QString>& taken)
{
    const QString fonts = project + QStringLiteral("/brand/fonts");
    const QString slug = FunnelWriter::slug(family.name);
    // File names already written for this family, by address; a second face with the same address
    // reuses the file.
    QHash<QString, QString> local;
    QString rules;
    for (const FontFetch::Face& face : family.faces) {
        QString file = local.value(face.url);
        if (file.isEmpty()) {
            const auto body = family.fonts.constFind(face.url);
            // The link check stands before `mkpath`, so no folder is created when it objects.
            if (body == family.fonts.cend() || AtomicFile::linkOutOf(project, fonts) || !QDir().mkpath(fonts))
                continue;
            // `local` counts only files that were written, so a failed write leaves no gap in the
            // numbering.
            file = fileName(slug, local.size(), taken);
            if (!AtomicFile::writeInside(project, fonts + QLatin1Char('/') + file, *body))
                continue;
            local.insert(face.url, file);
            taken.insert(file);
        }
        // The new path is relative to "brand/fonts.css", the style sheet these rules go into.
        rules += QString(face.face).replace(face.url, QStringLiteral("fonts/") + file) + QLatin1Char('\n');
    }
    return rules;
}
}

FontFetch::Getter FontFetch::networkGetter(QNetworkAccessManager& manager)
{
    return [&manager](const QUrl& url, qint64 maxBytes, const Done& done) {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, kBrowser);
        request.setTransferTimeout(kTransferMs);
        QNetworkReply* reply = manager.get(request);
        // Aborting ends the reply with an error, so `finished` still follows and `done` is called
        // there, with nothing.
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64) {
            if (received > maxBytes)
                reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
            // The reply is still emitting its signal here, so it may only be deleted later.
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // The absence of an error is not enough, as other success codes than 200 would pass
            // too.
            done(reply->error() == QNetworkReply::NoError && status == 200 ? std::optional(reply->readAll())
                                                                            : std::nullopt);
        });
    };
}

QList<FontFetch::Face> FontFetch::parse(const QString& css)
{
    const QRegularExpression file(QStringLiteral("https://") + QRegularExpression::escape(fileHost())
                                  + QStringLiteral("/[^)]+\\.woff2"));
    QStringList pieces = css.split(QStringLiteral("/* "));
    pieces.removeFirst();
    QList<Face> faces;
    for (const QString& piece : std::as_const(pieces)) {
        if (!piece.startsWith(QLatin1String("latin */")))
            continue;
        const qsizetype start = piece.indexOf(QLatin1String("@font-face"));
        const qsizetype end = piece.indexOf(QLatin1Char('}'));
        const QRegularExpressionMatch address = file.match(piece);
        // A missing closing brace gives -1 for `end`, which is below any valid `start` and so is
        // caught as well.
        if (start < 0 || end < start || !address.hasMatch())
            continue;
        faces.append({piece.mid(start, end + 1 - start), address.captured(0)});
    }
    return faces;
}

QStringList FontFetch::install(const QStringList& families, const QString& project)
{
    // Outlives the `Requests` of the inner call, whose getter refers to it; replies still open are
    // destroyed with it.
    QNetworkAccessManager manager;
    return install(families, project, networkGetter(manager));
}

QStringList FontFetch::install(const QStringList& families, const QString& project, const Getter& get)
{
    QStringList names = families;
    names.removeDuplicates();
    // Fixed before the first request: the answers write into these entries.
    std::vector<Family> fetched(size_t(names.size()));
    {
        // The block ends `Requests` before any file is written, so a late answer can no longer
        // change `fetched`.
        Requests requests(get);
        for (qsizetype i = 0; i < names.size(); ++i) {
            fetched[size_t(i)].name = names[i];
            fetchFamily(requests, fetched[size_t(i)]);
        }
        requests.wait();
    }
    const QString styleSheet = project + QStringLiteral("/brand/fonts.css");
    // A missing or unreadable earlier sheet counts as empty. It has to be read before the write
    // below replaces the whole file.
    const QString earlier = Text::strictUtf8(AtomicFile::read(styleSheet).value_or(QByteArray())).value_or(QString());
    QString text = kHeader;
    QStringList installed;
    QSet<QString> taken;
    for (const Family& family : fetched) {
        const QString rules = installFamily(family, project, taken);
        if (!rules.isEmpty())
            installed.append(family.name);
        // Only families named in this call reach the new sheet, with fresh rules or their earlier
        // ones; rules of other families are not carried over.
        text += rules.isEmpty() ? earlierRules(earlier, family.name) : rules;
    }
    if (!installed.isEmpty())
        AtomicFile::writeInside(project, styleSheet, text.toUtf8());
    return installed;
}
