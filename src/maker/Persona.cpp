#include "Persona.h"

#include <QUrlQuery>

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
    QUrl address(QStringLiteral("https://kalmora.example") + path);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("utm_source"), QStringLiteral("nubrik"));
    query.addQueryItem(QStringLiteral("utm_content"), placement);
    address.setQuery(query);
    return address;
}

std::optional<QUrl> Persona::whatsapp(const QString&)
{
    return std::nullopt;
}
