/*
 * Works out the persona page's column count, each card's arrow, badge and tracked address, and the
 * fixed texts. A link's id drives both its arrow and its placement, which `address` hands to
 * `Persona::url`. Nothing is kept between calls but a constant set of ids.
 */
#include "PersonaPageModel.h"
#include "ui/Symbols.h"
#include "maker/MakerSite.h"

#include <QSet>

int PersonaPageModel::columns(int contentWidth)
{
    // n columns need n * 230 + (n - 1) * 12, so one gap is added to the width before dividing by
    // 242. A width of 714 gives 726 / 242 = 3, while 713 gives 2. `qMax` keeps one column when
    // even that does not fit.
    return qMax(1, (contentWidth + kGap) / (kMinColumn + kGap));
}

QString PersonaPageModel::arrowSymbol(const Persona::Link& link)
{
    static const QSet<QString> downloads{QStringLiteral("addon"), QStringLiteral("downloads"), QStringLiteral("nubrik")};
    return downloads.contains(link.id) ? u"arrow.down.to.line"_symbol : u"arrow.up.right"_symbol;
}

QString PersonaPageModel::badge(const Persona::Link& link)
{
    return link.neu ? QStringLiteral("NEU") : QString();
}

QString PersonaPageModel::placement(const Persona::Link& link)
{
    // Ends up as "utm_content", so a changed id also changes what clicks are counted under.
    return QStringLiteral("dashboard-") + link.id;
}

QUrl PersonaPageModel::address(const Persona::Link& link)
{
    return Persona::url(link.path, placement(link));
}

std::optional<QUrl> PersonaPageModel::socialAddress(const Persona::Social& social)
{
    // Strict parsing makes a malformed address invalid instead of repairing it, and the check
    // below then turns it away.
    const QUrl url(social.url, QUrl::StrictMode);
    if (!MakerSite::isWebAddress(url))
        return std::nullopt;
    return url;
}

QString PersonaPageModel::overline(const QString& text)
{
    return text.toUpper();
}

QString PersonaPageModel::headlineName()
{
    return Persona::name() + QLatin1Char('.');
}

QString PersonaPageModel::headlineClaim()
{
    return Persona::tagline() + QLatin1Char('.');
}

QString PersonaPageModel::biography()
{
    return QStringLiteral(
        "KI-Experte für Premium-Webseiten & Funnels. Gründer von SOLVANTIK. Ich baue Premium-Webseiten und "
        "Funnels komplett mit KI-Systemen, nach einer eigenen Methode: festes Regelwerk, trainierte Abläufe und "
        "ein Prüfverfahren vor jedem Livegang. NUBRIK ist mein Werkzeug dafür: Claude steuern, ohne im Terminal "
        "zu leben.");
}

QStringList PersonaPageModel::facts()
{
    return {QStringLiteral("250+ Kunden"), Persona::awardTitle(), QStringLiteral("Gründer von SOLVANTIK")};
}

QString PersonaPageModel::pressTooltip()
{
    return Persona::awardMagazine() + QStringLiteral(": ") + Persona::awardTitle();
}

QStringList PersonaPageModel::signatureCaption()
{
    // The blank and the comma at the edges belong to the runs, so they are joined without a
    // separator.
    return {QStringLiteral("Jede Seite "), QStringLiteral("von Hand geprüft"), QStringLiteral(", bevor sie live geht.")};
}

QString PersonaPageModel::closingLine()
{
    return QStringLiteral("NUBRIK · KALMORA · SOLVANTIK");
}
