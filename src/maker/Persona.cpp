#include "Persona.h"
#include "MakerSite.h"

QString Persona::name()
{
    return QStringLiteral("Jorin Haldek");
}

QString Persona::tagline()
{
    return QStringLiteral("Webdesign mit KI-Agenten");
}

QList<Persona::Link> Persona::links()
{
    return {};
}

QList<Persona::Social> Persona::socials()
{
    return {};
}

QUrl Persona::url(const QString& path, const QString& placement)
{
    const MakerSite::QueryItems tracking{{QStringLiteral("utm_content"), placement}};
    QUrl joined(MakerSite::address() + path, QUrl::StrictMode);
    // A path that makes no valid address (a blank, say) leads to the start page instead.
    if (!joined.isValid())
        joined = QUrl(MakerSite::address() + QLatin1Char('/'));
    return MakerSite::withTracking(joined, tracking).value_or(joined);
}

std::optional<QUrl> Persona::whatsapp(const QString&)
{
    return std::nullopt;
}
