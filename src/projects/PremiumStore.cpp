/*
 * Keeps the template catalogue in memory, first from the cache file and then from downloads. An
 * answer is received on the store's thread, decoded on a pool thread and handed back to `apply`,
 * which swaps the list and queues the raw bytes for the cache. A failed download sets the error
 * text and leaves the previous list usable. The static helpers derive category labels and page
 * names without touching this state.
 */
#include "PremiumStore.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/JsonReader.h"
#include "core/NubrikError.h"
#include "core/SerialWriter.h"
#include "core/Text.h"
#include "projects/FrameworkService.h"

#include <QDebug>
#include <QNetworkReply>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace {
// "## Seitenplan" up to the next level-two heading.
QString pagePlanSection(const QString& md)
{
    const QString heading = QStringLiteral("## Seitenplan");
    const qsizetype start = md.indexOf(heading);
    if (start < 0)
        return {};
    const qsizetype from = start + heading.size();
    // The blank after "##" matters: a "### " subheading does not end the section. Without a
    // further heading, -1 makes `mid` run to the end of the text.
    const qsizetype end = md.indexOf(QStringLiteral("\n## "), from);
    return md.mid(from, end < 0 ? -1 : end - from);
}
}

PremiumStore::Vorlage PremiumStore::Vorlage::fromJson(const QJsonObject& json)
{
    const JsonReader read(json, QStringLiteral("Vorlage"));
    // The values fill the fields in declaration order. Most are strings, so a swapped pair would
    // compile unnoticed.
    return {read.string("slug"),       read.string("titel"), read.string("kategorie"),
            read.string("nische"),     read.optString("vorhaben"), read.optStrings("zielgruppen"),
            read.string("kurz"),       read.string("md")};
}

PremiumStore& PremiumStore::shared()
{
    static PremiumStore* store = new PremiumStore;
    return *store;
}

PremiumStore::PremiumStore()
{
    // A missing or undecodable cache leaves the catalogue empty without setting an error.
    if (const auto bytes = AtomicFile::read(cachePath()))
        if (const auto catalogue = decode(*bytes)) {
            list = catalogue->vorlagen;
            standText = catalogue->stand;
        }
}

QString PremiumStore::contentUrl()
{
    return FrameworkService::apiBase() + QStringLiteral("/api/nubrik/premium/");
}

QString PremiumStore::cachePath()
{
    return AppHome::supportDir() + QStringLiteral("/premium.json");
}

const QList<PremiumStore::Kategorie>& PremiumStore::kategorien()
{
    static const QList<Kategorie> table{
        {QStringLiteral("alle"), QStringLiteral("Alle")},
        {QStringLiteral("website"), QStringLiteral("Webseiten")},
        {QStringLiteral("onepager"), QStringLiteral("Onepager")},
        {QStringLiteral("leadpage"), QStringLiteral("Leadpages")},
        {QStringLiteral("funnel"), QStringLiteral("Funnels")},
        {QStringLiteral("shop"), QStringLiteral("Shops")},
        {QStringLiteral("mitglieder"), QStringLiteral("Mitgliederbereiche")},
    };
    return table;
}

QString PremiumStore::kategorieName(const QString& key)
{
    for (const Kategorie& row : kategorien())
        if (row.key == key)
            return row.label;
    // Only white space starts a new word, so "online-KURS neu" becomes "Online-kurs Neu".
    QString out;
    bool wordStart = true;
    for (const QChar c : key) {
        if (c.isSpace()) {
            out += c;
            wordStart = true;
            continue;
        }
        out += wordStart ? QString(c).toUpper() : QString(c).toLower();
        wordStart = false;
    }
    return out;
}

QStringList PremiumStore::seiten(const Vorlage& vorlage)
{
    QStringList pages;
    const QStringList lines = pagePlanSection(vorlage.md).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& raw : lines) {
        const QString line = Text::trimBlanksAndTabs(raw);
        // Skips text outside the table and the row of dashes under its header. A row with "---" in
        // any cell is skipped too.
        if (!line.startsWith(u'|') || line.contains(QStringLiteral("---")))
            continue;
        // "| Start | Hero |" splits into " Start " and " Hero ", giving "Start". The empty parts
        // outside the outer bars must go, or the first cell would be blank.
        const QStringList cells = line.split(u'|', Qt::SkipEmptyParts);
        const QString first = cells.isEmpty() ? QString() : Text::trimBlanksAndTabs(cells.first());
        // "Seite" is the header cell of the column, not a page.
        if (!first.isEmpty() && first != QLatin1String("Seite"))
            pages.append(first);
    }
    return pages;
}

// Touches no member, which lets `refresh` call it from a pool thread.
std::optional<PremiumStore::Catalogue> PremiumStore::decode(const QByteArray& bytes)
{
    try {
        const JsonReader read(JsonReader::parseObject(bytes, QStringLiteral("premium.json")));
        return Catalogue{read.objects("vorlagen", Vorlage::fromJson), read.optString("stand")};
    } catch (const NubrikError&) {
        return std::nullopt;
    }
}

QString PremiumStore::loadErrorText()
{
    return QStringLiteral("Die Projektvorlagen konnten nicht geladen werden.");
}

void PremiumStore::refresh()
{
    auto request = FrameworkService::request(QStringLiteral("/api/nubrik/premium/"));
    if (!request) {
        // `loading` stays untouched here because no answer will come to reset it.
        errorText = loadErrorText();
        emit changed();
        return;
    }
    request->setTransferTimeout(kTimeoutMs);
    loading = true;
    emit changed();
    QNetworkReply* reply = network.get(*request);
    // The transfer time-out only notices silence; a slow trickle ends here.
    QTimer::singleShot(kTimeoutMs, reply, [reply] { reply->abort(); });
    // `total` is -1 when the server announces no length, so the received bytes are checked as
    // well. With a known length an oversized answer is stopped at the first progress signal.
    // Aborting still emits `finished`, so the handler below runs either way.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxBody || total > kMaxBody)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Deleted later because this runs inside the reply's own signal. The reply is also the
        // context of the timer above, so a pending time-out goes with it.
        reply->deleteLater();
        // An answer cut off for its size or time counts as none; the status code is not looked at.
        const bool cut = reply->error() == QNetworkReply::OperationCanceledError;
        QByteArray body = cut ? QByteArray() : reply->readAll();
        // A fast answer can be whole before its progress is heard, so the cap is checked here too.
        if (body.size() > kMaxBody)
            body.clear();
        // Numbered here, on arrival, because the pool may finish decoding in another order.
        const quint64 arrival = ++arrived;
        // Decoded on a worker, so a large catalogue does not stall the screens.
        QThreadPool::globalInstance()->start([store = QPointer<PremiumStore>(this), body, arrival] {
            std::optional<Catalogue> catalogue = body.isEmpty() ? std::nullopt : decode(body);
            if (store)
                QMetaObject::invokeMethod(
                    store.data(), [store, body, catalogue, arrival] { store->apply(arrival, body, catalogue); },
                    Qt::QueuedConnection);
        });
    });
}

void PremiumStore::apply(quint64 arrival, const QByteArray& body, const std::optional<Catalogue>& catalogue)
{
    loading = false;
    // This test comes before the order check, so any answer that fails to decode sets the error
    // text, even an older one.
    if (!catalogue) {
        errorText = loadErrorText();
        qWarning().noquote() << "NUBRIK:" << *errorText;
        emit changed();
        return;
    }
    // Of two answers the one that arrived last wins, whichever decoded first.
    if (arrival < applied) {
        // The list stays, but `loading` was just cleared, so listeners still need the signal.
        emit changed();
        return;
    }
    // If answer 2 decodes before answer 1, `applied` is 2 when answer 1 gets here, and 1 < 2 drops
    // it.
    applied = arrival;
    list = catalogue->vorlagen;
    standText = catalogue->stand;
    errorText.reset();
    emit changed();
    AppHome::ensureSupportDir();
    // Reached only with bytes that decoded and were applied, so a broken or outdated answer does
    // not replace the cache.
    SerialWriter::shared().write(cachePath(), [body] { return body; });
}
