/*
 * Puts together the About window's lines and picks its two link chips, drawing name and tagline
 * from Persona.
 */
#include "PersonaAboutModel.h"

QString PersonaAboutModel::versionLine(const QString& version)
{
    // Trimming serves the test only: "  " gives "Version dev", while other text is shown exactly
    // as passed.
    return QStringLiteral("Version ") + (version.trimmed().isEmpty() ? QStringLiteral("dev") : version);
}

QList<Persona::Link> PersonaAboutModel::chips(const QList<Persona::Link>& links)
{
    QList<Persona::Link> out;
    for (const Persona::Link& link : links) {
        // Matched by the ids that `Persona::links` sets.
        if (link.id == QLatin1String("addon") || link.id == QLatin1String("web"))
            out << link;
    }
    return out;
}

QString PersonaAboutModel::builtBy()
{
    return QStringLiteral("Entwickelt von ") + Persona::name();
}

QString PersonaAboutModel::profileLine()
{
    return Persona::tagline() + QStringLiteral(" · KI-Experte für Premium-Webseiten & Funnels");
}

QString PersonaAboutModel::companyLine()
{
    return QStringLiteral("Ein Produkt von SOLVANTIK");
}
