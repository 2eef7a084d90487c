#pragma once
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

enum class FunnelType;

// The funnel builder's one document: what the wizard collects about a funnel, kept as the
// draft, as "funnel-builder.json" in the project folder and in memory wherever a funnel is
// read. A plain value; `FunnelConfig()` holds every default. Each record codes itself with
// toJson/fromJson: every key is the field name, optional fields are left out when empty,
// and reading is strict (a required key missing, null or mistyped throws NubrikError;
// unknown keys are ignored).
struct FunnelConfig {
    struct AppInfo {
        QString name = QStringLiteral("NUBRIK");
        QString version;
        bool operator==(const AppInfo&) const = default;
        QJsonObject toJson() const;
        static AppInfo fromJson(const QJsonObject& json, const QString& context);
    };

    struct Start {
        QString source = QStringLiteral("new");
        std::optional<QString> templateId;
        std::optional<QString> templateTitle;
        std::optional<QString> funnelHackUrl;
        std::optional<QString> funnelHackFolder;
        std::optional<QString> websiteUrl;
        bool operator==(const Start&) const = default;
        QJsonObject toJson() const;
        static Start fromJson(const QJsonObject& json, const QString& context);
    };

    struct ProjectInfo {
        QString name;
        QString slug;
        // Absolute in memory; "~/…" in the file.
        QString folder;
        QString domain;
        bool operator==(const ProjectInfo&) const = default;
        QJsonObject toJson() const;
        static ProjectInfo fromJson(const QJsonObject& json, const QString& context);
    };

    struct Page {
        QString id;
        QString title;
        QString goal;
        QString cta;
        bool enabled = true;
        bool optional = false;
        bool placeholder = false;
        bool operator==(const Page&) const = default;
        QJsonObject toJson() const;
        static Page fromJson(const QJsonObject& json, const QString& context);
    };

    struct Funnel {
        // A FunnelType raw value, taken as read.
        QString type = QStringLiteral("freebie");
        QList<Page> pages;
        bool operator==(const Funnel&) const = default;
        QJsonObject toJson() const;
        static Funnel fromJson(const QJsonObject& json, const QString& context);
    };

    // Each "#" and six lower-case hexadecimal digits.
    struct Colors {
        QString primary;
        QString onPrimary;
        QString accent;
        QString background;
        QString surface;
        QString text;
        QString muted;
        bool operator==(const Colors&) const = default;
        QJsonObject toJson() const;
        static Colors fromJson(const QJsonObject& json, const QString& context);
    };

    struct FontRef {
        QString family;
        QList<int> weights;
        QString fallback;
        bool operator==(const FontRef&) const = default;
        QJsonObject toJson() const;
        static FontRef fromJson(const QJsonObject& json, const QString& context);
    };

    struct Fonts {
        FontRef heading;
        FontRef body;
        bool operator==(const Fonts&) const = default;
        QJsonObject toJson() const;
        static Fonts fromJson(const QJsonObject& json, const QString& context);
    };

    struct LogoGenerator {
        QString text;
        QString fontFamily = QStringLiteral("Inter Tight");
        int weight = 800;
        double letterSpacing = -0.02;
        bool uppercase = false;
        QString accent = QStringLiteral("secondWord");
        QString symbol = QStringLiteral("none");
        int variant = 1;
        bool operator==(const LogoGenerator&) const = default;
        QJsonObject toJson() const;
        static LogoGenerator fromJson(const QJsonObject& json, const QString& context);
    };

    struct Logo {
        QString mode = QStringLiteral("generator");
        std::optional<QString> uploadFile;
        LogoGenerator generator;
        // Relative to the project folder.
        QStringList files;
        bool operator==(const Logo&) const = default;
        QJsonObject toJson() const;
        static Logo fromJson(const QJsonObject& json, const QString& context);
    };

    struct BrandInfo {
        QString mode;
        QString paletteId;
        Colors colors;
        QString fontPairId;
        Fonts fonts;
        Logo logo;
        std::optional<QString> portraitFile;
        std::optional<QString> fontNote;
        bool operator==(const BrandInfo&) const = default;
        QJsonObject toJson() const;
        static BrandInfo fromJson(const QJsonObject& json, const QString& context);
    };

    struct Legal {
        QString company;
        QString imprintNote = QStringLiteral("Impressum und Datenschutz nur mit diesen Angaben, Rechtstexte nicht erfinden.");
        bool operator==(const Legal&) const = default;
        QJsonObject toJson() const;
        static Legal fromJson(const QJsonObject& json, const QString& context);
    };

    struct Content {
        QString offer;
        QString audience;
        QString outcome;
        QString price;
        QString ctaChannel = QStringLiteral("whatsapp");
        QString whatsappNumber;
        QString whatsappText;
        QString email;
        QString calendarUrl;
        QString address = QStringLiteral("du");
        QString language = QStringLiteral("de");
        Legal legal;
        bool operator==(const Content&) const = default;
        QJsonObject toJson() const;
        static Content fromJson(const QJsonObject& json, const QString& context);
    };

    struct Tech {
        QString agent = QStringLiteral("claude");
        bool framework = false;
        QString hosting = QStringLiteral("vercel");
        bool lovable = false;
        bool operator==(const Tech&) const = default;
        QJsonObject toJson() const;
        static Tech fromJson(const QJsonObject& json, const QString& context);
    };

    static constexpr const char* kSchema = "nb-funnel-builder";
    static constexpr int kVersion = 1;

    QString schema = QLatin1String(kSchema);
    qint64 version = kVersion;
    QString id;
    QString createdAt;
    QString updatedAt;
    AppInfo app;
    qint64 step = 1;
    Start start;
    ProjectInfo project;
    Funnel funnel;
    BrandInfo brand;
    Content content;
    Tech tech;
    // Deeper answers by short key; absent and empty differ.
    std::optional<QMap<QString, QString>> depth;

    // A new document: fresh lower-case id, created and updated now, the first palette and
    // font pair, a freebie with its default pages.
    FunnelConfig();

    bool operator==(const FunnelConfig&) const = default;

    // funnel.type as a type; an unknown text counts as freebie.
    FunnelType funnelType() const;

    QJsonObject toJson() const;
    static FunnelConfig fromJson(const QJsonObject& json);
};
