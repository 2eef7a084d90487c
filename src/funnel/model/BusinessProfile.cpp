/*
 * Carries the user's standing details from one funnel to the next by way of a small JSON file.
 * save reduces a config to a profile with make and writes it, while load reads the file back into
 * a profile that fill copies into another config. The keys in make and fill have to match, since
 * they are also the keys in the file. Blank values are dropped in make, so a missing key means
 * that nothing was given.
 */
#include "BusinessProfile.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/JsonWriter.h"
#include "core/NubrikError.h"
#include "core/Text.h"

#include <QJsonDocument>
#include <QJsonObject>

const QStringList& BusinessProfile::depthKeys()
{
    static const QStringList keys{"impressum", "formular", "person", "ton"};
    return keys;
}

QString BusinessProfile::path()
{
    return AppHome::supportDir() + QStringLiteral("/profil.json");
}

BusinessProfile::Profile BusinessProfile::make(const FunnelConfig& config)
{
    const FunnelConfig::Content& content = config.content;
    Profile all{
        {QStringLiteral("company"), content.legal.company},
        {QStringLiteral("email"), content.email},
        {QStringLiteral("whatsapp"), content.whatsappNumber},
        {QStringLiteral("calendar"), content.calendarUrl},
        {QStringLiteral("channel"), content.ctaChannel},
        {QStringLiteral("address"), content.address},
        {QStringLiteral("portrait"), config.brand.portraitFile.value_or(QString())},
    };
    // A missing map or a missing answer gives an empty text, which the filter below removes.
    for (const QString& key : depthKeys())
        all.insert(key, config.depth ? config.depth->value(key) : QString());
    Profile kept;
    for (auto entry = all.cbegin(); entry != all.cend(); ++entry)
        if (Text::nonEmpty(entry.value()))
            kept.insert(entry.key(), entry.value());
    return kept;
}

void BusinessProfile::fill(FunnelConfig& config, const Profile& profile)
{
    // Without this check an empty profile, which load also returns for a missing file, would wipe
    // the contact fields of the config.
    if (profile.isEmpty())
        return;
    FunnelConfig::Content& content = config.content;
    content.legal.company = profile.value(QStringLiteral("company"));
    content.email = profile.value(QStringLiteral("email"));
    content.whatsappNumber = profile.value(QStringLiteral("whatsapp"));
    content.calendarUrl = profile.value(QStringLiteral("calendar"));
    // Channel and form of address fall back to what the config already holds, unlike the fields
    // above, which become empty when the key is missing.
    content.ctaChannel = profile.value(QStringLiteral("channel"), content.ctaChannel);
    content.address = profile.value(QStringLiteral("address"), content.address);
    const auto portrait = profile.constFind(QStringLiteral("portrait"));
    config.brand.portraitFile = portrait != profile.cend() ? std::optional(*portrait) : std::nullopt;
    // Starts from the answers already present, so only depth keys found in the profile are
    // replaced and other answers survive.
    QMap<QString, QString> depth = config.depth.value_or(QMap<QString, QString>());
    for (const QString& key : depthKeys())
        if (profile.contains(key))
            depth.insert(key, profile.value(key));
    config.depth = depth;
}

void BusinessProfile::save(const FunnelConfig& config)
{
    QJsonObject json;
    const Profile profile = make(config);
    for (auto entry = profile.cbegin(); entry != profile.cend(); ++entry)
        json.insert(entry.key(), entry.value());
    QString error;
    // A failed write becomes an exception, so the caller has to catch NubrikError to show the
    // reason.
    if (!AtomicFile::write(path(), JsonWriter::write(json, {.indented = false, .escapeSlash = true}), &error,
                           AtomicFile::kPrivate))
        throw NubrikError(QStringLiteral("BusinessProfile"), 1, error);
}

BusinessProfile::Profile BusinessProfile::load()
{
    const auto bytes = AtomicFile::read(path());
    if (!bytes)
        return {};
    // Broken JSON gives a null document, whose object is empty, so the loop does not run and the
    // profile comes back empty.
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    Profile profile;
    const QJsonObject json = document.object();
    for (auto entry = json.begin(); entry != json.end(); ++entry) {
        // One value that is not a text rejects the whole file: {"company": "A", "email": 5} gives
        // an empty profile, not one with the company alone.
        if (!entry.value().isString())
            return {};
        profile.insert(entry.key(), entry.value().toString());
    }
    return profile;
}
