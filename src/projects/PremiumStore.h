#pragma once
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// The maker's catalogue of project templates: read from its cache "~/.nubrik2/premium.json" when
// the store is made, refreshed from the maker's web service on request, and the last answer that
// decoded kept byte for byte as the cache. Lives on the main thread; every change of the list,
// `stand`, `busy` or `error` is signalled by `changed()`.
class PremiumStore : public QObject {
    Q_OBJECT
public:
    // One template of the catalogue; its identity is `slug`.
    struct Vorlage {
        QString slug;
        QString titel;
        // A key of the category table or another category.
        QString kategorie;
        QString nische{};
        std::optional<QString> vorhaben{};
        std::optional<QStringList> zielgruppen{};
        QString kurz{};
        // The building plan; may open with front matter, holds the page plan under "## Seitenplan".
        QString md{};

        bool operator==(const Vorlage&) const = default;
        // Throws NubrikError when a required key is missing, null or mistyped.
        static Vorlage fromJson(const QJsonObject& json);
    };
    // The catalogue document as the service sends it.
    struct Catalogue {
        QList<Vorlage> vorlagen;
        std::optional<QString> stand;
    };
    // One row of the category table: a key and its German label.
    struct Kategorie {
        QString key;
        QString label;
    };

    static constexpr int kTimeoutMs = 25 * 1000;
    static constexpr qint64 kMaxBody = 10 * 1024 * 1024;

    static PremiumStore& shared();
    // A store over the cache file; sends no request. The app uses `shared()`.
    PremiumStore();

    // The service base followed by "/api/nubrik/premium/".
    static QString contentUrl();
    static QString cachePath();
    // The seven categories in chip order, "alle" first.
    static const QList<Kategorie>& kategorien();
    // The label of a category key; an unknown key capitalised word by word.
    static QString kategorieName(const QString& key);
    // The page names: first cells of the table rows under "## Seitenplan".
    static QStringList seiten(const Vorlage& vorlage);
    // The document in `bytes`; nothing when any part of it does not decode.
    static std::optional<Catalogue> decode(const QByteArray& bytes);
    // The text of `error` after a refresh that brought no catalogue.
    static QString loadErrorText();

    // Starts one download of the catalogue; returns at once. Without a usable service address
    // no request is sent and only `error` is set.
    void refresh();

    const QList<Vorlage>& vorlagen() const { return list; }
    const std::optional<QString>& stand() const { return standText; }
    bool busy() const { return loading; }
    const std::optional<QString>& error() const { return errorText; }

signals:
    void changed();

private:
    void apply(quint64 arrival, const QByteArray& body, const std::optional<Catalogue>& catalogue);

    QList<Vorlage> list;
    std::optional<QString> standText;
    std::optional<QString> errorText;
    bool loading = false;
    // Answers counted as they arrive, and the last one applied.
    quint64 arrived = 0;
    quint64 applied = 0;
    QNetworkAccessManager network;
};
