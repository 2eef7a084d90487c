/*
 * Ties each sign-up service to the addresses it accepts, the name of its e-mail field and the body
 * of a test sign-up. A typed address has to pass valid() first; the QUrl it returns then feeds
 * note(), which words the agent's instruction, while body() builds the matching test data from the
 * same service. The functions keep no state: of() reads the service anew from the depth answers it
 * is given.
 */
#include "FormService.h"
#include "core/Text.h"
#include "projects/FunnelConfig.h"

namespace {
// body() spells the same two names itself, so a change here has to be repeated there, or the page
// and the test sign-up would use different fields.
QString fieldName(FormService service)
{
    return service == FormService::brevo ? QStringLiteral("EMAIL") : QStringLiteral("email");
}

// Works on a whole code point, so letters beyond ASCII count as well: "ü" stays plain, while "@",
// "+", "." and the blank do not.
bool staysPlain(char32_t code)
{
    const QChar::Category category = QChar::category(code);
    return QChar::isLetterOrNumber(code) || category == QChar::Mark_NonSpacing ||
           category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing;
}

// Host and path are compared in their encoded form. The dot put before the Brevo domain demands a
// real sub-domain: "x.sibforms.com" with the path "/serve/abc" passes, "xsibforms.com" and the
// bare "sibforms.com" do not.
bool suits(FormService service, const QUrl& url)
{
    const QString host = url.host(QUrl::FullyEncoded);
    const QString path = url.path(QUrl::FullyEncoded);
    switch (service) {
    case FormService::none:
        return false;
    case FormService::brevo:
        return host.endsWith(QLatin1Char('.') + FormServices::brevoDomain) && path.startsWith(QLatin1String("/serve/"));
    case FormService::formspree:
        return host == FormServices::formspreeHost && path.startsWith(QLatin1String("/f/"));
    case FormService::custom:
        return true;
    }
    return false;
}
}

QString FormServices::title(FormService service)
{
    switch (service) {
    case FormService::none:
        return QStringLiteral("Noch keiner");
    case FormService::brevo:
        return QStringLiteral("Brevo-Formular");
    case FormService::formspree:
        return QStringLiteral("Formspree");
    case FormService::custom:
        return QStringLiteral("Eigene Adresse");
    }
    return {};
}

QString FormServices::hint(FormService service)
{
    switch (service) {
    case FormService::none:
        return QStringLiteral("Dann nutzt die Seite den Hauptkontaktweg (z. B. eine vorbereitete Mail).");
    case FormService::brevo:
        return QStringLiteral("In Brevo: Kontakte → Formulare → Formular teilen. Die Adresse beginnt mit https://….%1/serve/ "
                              "– kein API-Schlüssel nötig.")
            .arg(brevoDomain);
    case FormService::formspree:
        return QStringLiteral("Adresse aus Formspree, z. B. https://%1/f/abcd").arg(formspreeHost);
    case FormService::custom:
        return QStringLiteral("HTTPS-Adresse, die ein Formular per POST annimmt.");
    }
    return {};
}

FormService FormServices::of(const FunnelConfig& config)
{
    if (!config.depth)
        return FormService::none;
    return fromRaw<FormService>(config.depth->value(QStringLiteral("versand"))).value_or(FormService::none);
}

std::optional<QUrl> FormServices::valid(FormService service, const QString& address)
{
    // Trimmed before the checks, since a leading blank would fail the comparison with "https:"
    // below.
    const QString text = Text::trimBlanksAndTabs(address);
    // Strict mode makes malformed input invalid, where the default mode would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    // QUrl lowers the scheme; the text must name it exactly.
    if (!url.isValid() || !text.startsWith(QLatin1String("https:")) || url.scheme() != QLatin1String("https") ||
        url.host().isEmpty())
        return std::nullopt;
    // Credentials would reach the briefing and every prompt.
    if (!url.userInfo().isEmpty() || url.authority().contains(QLatin1Char('@')))
        return std::nullopt;
    // Also refuses every address while the service is `none`, so a valid address implies a chosen
    // service.
    if (!suits(service, url))
        return std::nullopt;
    return url;
}

QString FormServices::note(FormService service, const QUrl& url)
{
    QString text = title(service) + QStringLiteral(": Formular per POST an ") + url.toString(QUrl::FullyEncoded) +
                   QStringLiteral(", Feld für die E-Mail heißt ") + fieldName(service) + QLatin1Char('.');
    text += service == FormService::brevo
                ? QStringLiteral(" Zusätzlich verstecktes, leeres Feld email_address_check und Feld locale=de. "
                                 "Bestätigungsmail (Double-Opt-in) kommt von Brevo.")
                : QStringLiteral(" Per fetch mit Accept: application/json senden, danach zur Danke-Seite.");
    // FormServiceBoxModel recognises a generated instruction by the start of this sentence. If the
    // wording changes, its mark must change too, or outdated instructions would stay in the draft.
    return text + QStringLiteral(" Keine Schlüssel in die Seite schreiben.");
}

QByteArray FormServices::encode(const QString& text)
{
    QByteArray out;
    // Goes by code points, not by UTF-16 units, so a surrogate pair reaches the UTF-8 conversion
    // as one character.
    for (const char32_t code : text.toUcs4()) {
        const QByteArray character = QString::fromUcs4(&code, 1).toUtf8();
        if (staysPlain(code))
            out += character;
        else
            for (const char byte : character)
                out += '%' + QByteArray::number(static_cast<uchar>(byte), 16).rightJustified(2, '0').toUpper();
    }
    return out;
}

QByteArray FormServices::body(FormService service, const QString& mail)
{
    // The mail is encoded so that a "&" or "=" in it cannot start another field. The check field
    // is sent empty, just as note() describes it for the page.
    if (service == FormService::brevo)
        return "EMAIL=" + encode(mail) + "&email_address_check=&locale=de";
    return "email=" + encode(mail) + "&test=NUBRIK+2";
}
