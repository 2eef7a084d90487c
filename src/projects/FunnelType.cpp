/*
 * Supplies the built-in wording and the starting pages for each kind of funnel. Short texts come
 * from a constant table indexed by the enum value, pages from a switch that builds a new list on
 * each call, to which defaultPages() adds the legal pages. A new kind therefore needs its enum
 * case, its raw name, a table row at the same position and a branch in ownPages(). Nothing here is
 * changed at run time, so callers may edit the lists they receive.
 */
#include "FunnelType.h"

namespace {
// One row of the table. The pointers refer to string literals, so nothing is allocated until an
// accessor makes a QString.
struct TypeTexts {
    const char* title;
    const char* flow;
    const char* description;
    // Ends in a space so that the visitor can type on directly. The quiz and biolink rows have no
    // "{angebot}", so code that fills in the offer must cope with its absence.
    const char* whatsappText;
};

// In the order of the enumeration.
const TypeTexts kTexts[] = {
    {"Freebie / Leadpage", "Leadpage → Danke → (Download)",
     "Gratis-Angebot gegen E-Mail-Adresse. Der einfachste Einstieg, um Kontakte zu sammeln.",
     "Hallo, ich habe mir gerade „{angebot}“ geholt und habe eine kurze Frage dazu: "},
    {"Webinar / Workshop", "Anmeldung → Danke → Live-Raum → Aufzeichnung → Angebot",
     "Anmeldung zu einem Live-Termin, danach Aufzeichnung und Angebot.",
     "Hallo, ich habe mich für „{angebot}“ angemeldet und möchte noch etwas fragen: "},
    {"Verkaufsseite", "Verkaufsseite → Checkout → Danke", "Ein Angebot verständlich erklären und direkt verkaufen.",
     "Hallo, ich interessiere mich für „{angebot}“. Bevor ich kaufe, eine Frage: "},
    {"Bewerbung / Strategiegespräch", "Leadpage → Bewerbungsformular → Termin → Danke",
     "Interessenten bewerben sich für ein Gespräch, du wählst passende aus.",
     "Hallo, ich möchte mich für ein Gespräch zu „{angebot}“ bewerben. Kurz zu mir: "},
    {"Quiz-Funnel", "Quiz → Ergebnis → Angebot/Kontakt",
     "Ein paar Fragen, ein persönliches Ergebnis, dann das passende Angebot.",
     "Hallo, ich habe das Quiz gemacht und möchte über mein Ergebnis sprechen: "},
    {"Webseite / Onepager", "Startseite (+ Unterseiten wählbar)",
     "Klassische Webseite oder Onepager, Unterseiten wählbar.",
     "Hallo, ich komme über eure Webseite und interessiere mich für „{angebot}“: "},
    {"Biolink", "Eine Seite mit Links", "Eine Seite mit deinen wichtigsten Links, z. B. für Instagram.",
     "Hallo, ich komme über deinen Link und habe eine Frage: "},
};

const TypeTexts& texts(FunnelType type)
{
    // The enum value is the index: freebie is 0, quiz is 4, biolink is 6. There is no range check,
    // so a row missing or out of place would give wrong texts or a read past the end.
    return kTexts[int(type)];
}

using Page = FunnelConfig::Page;

// The pages that belong to the type alone. Each entry gives id, title, goal, cta, enabled and
// optional by position; placeholder is left at its default of false. Ids are unique within a type
// but not across types: "danke" occurs in six of the seven.
QList<Page> ownPages(FunnelType type)
{
    // With no default branch, a compiler that checks enum switches can point out a type that was
    // forgotten here.
    switch (type) {
    case FunnelType::freebie:
        // The two flags are independent: "download" is true, true, so it starts switched on
        // although it is optional, while the pages before it are required.
        return {{"leadpage", "Leadpage", "E-Mail-Adresse für das Freebie bekommen", "Jetzt kostenlos holen", true, false},
                {"danke", "Danke", "Anmeldung bestätigen und nächsten Schritt zeigen", "Freebie herunterladen", true, false},
                {"download", "Download", "Freebie ausliefern", "Herunterladen", true, true}};
    case FunnelType::webinar:
        return {{"anmeldung", "Anmeldung", "Anmeldung zum Termin", "Platz sichern", true, false},
                {"danke", "Danke", "Termin bestätigen, Kalender-Eintrag anbieten", "Zum Kalender hinzufügen", true, false},
                {"live-raum", "Live-Raum", "Teilnahme am Live-Termin", "Jetzt teilnehmen", true, true},
                {"aufzeichnung", "Aufzeichnung", "Aufzeichnung für alle, die nicht live dabei waren", "Aufzeichnung ansehen",
                 true, true},
                {"angebot", "Angebot", "Angebot nach dem Webinar", "Jetzt sichern", true, true}};
    case FunnelType::sales:
        return {{"verkaufsseite", "Verkaufsseite", "Angebot verständlich machen und verkaufen", "Jetzt kaufen", true, false},
                {"checkout", "Checkout", "Kauf abschließen", "Zahlungspflichtig bestellen", true, false},
                {"danke", "Danke", "Kauf bestätigen und Zugang erklären", "Zum Zugang", true, false}};
    case FunnelType::application:
        // Here "termin" comes before "danke", since the thank-you page confirms the appointment
        // chosen there.
        return {{"leadpage", "Leadpage", "Interesse am Strategiegespräch wecken", "Jetzt bewerben", true, false},
                {"bewerbung", "Bewerbungsformular", "Passende Interessenten erkennen", "Bewerbung absenden", true, false},
                {"termin", "Termin", "Gesprächstermin buchen", "Termin wählen", true, true},
                {"danke", "Danke", "Termin bestätigen, Vorbereitung erklären", "Termin im Kalender speichern", true, false}};
    case FunnelType::quiz:
        return {{"quiz", "Quiz", "Fragen beantworten lassen", "Quiz starten", true, false},
                {"ergebnis", "Ergebnis", "Persönliches Ergebnis zeigen", "Ergebnis ansehen", true, false},
                {"angebot", "Angebot / Kontakt", "Passendes Angebot oder Gespräch", "Kontakt aufnehmen", true, false},
                {"danke", "Danke", "Anfrage bestätigen", "Zurück zur Startseite", true, true}};
    case FunnelType::website:
        // The only type with pages that start switched off: "leistungen", "ueber-mich" and
        // "referenzen" are false, true. A new website thus begins with its start page, contact and
        // thank-you page, plus the legal pages.
        return {{"startseite", "Startseite", "Positionierung und Weg zur Anfrage", "Anfrage stellen", true, false},
                {"leistungen", "Leistungen", "Angebot im Detail", "Anfrage stellen", false, true},
                {"ueber-mich", "Über mich", "Person, Haltung und Beweise", "Kennenlernen", false, true},
                {"referenzen", "Referenzen", "Echte Projekte und Stimmen (nur mit Freigabe)", "Anfrage stellen", false, true},
                {"kontakt", "Kontakt", "Anfrage aufnehmen", "Anfrage senden", true, true},
                {"danke", "Danke", "Anfrage bestätigen", "Zurück zur Startseite", true, true}};
    case FunnelType::biolink:
        return {{"biolink", "Biolink", "Alle wichtigen Links an einem Ort", "Wichtigster Link", true, false}};
    }
    // Reached only by a value outside the enumeration, since every named case returns above.
    return {};
}
}

QString FunnelTypes::title(FunnelType type)
{
    // The literals hold umlauts, arrows and German quotation marks, so they must be decoded as
    // UTF-8; a Latin-1 conversion would garble them.
    return QString::fromUtf8(texts(type).title);
}

QString FunnelTypes::flow(FunnelType type)
{
    return QString::fromUtf8(texts(type).flow);
}

QString FunnelTypes::description(FunnelType type)
{
    return QString::fromUtf8(texts(type).description);
}

QString FunnelTypes::whatsappText(FunnelType type)
{
    return QString::fromUtf8(texts(type).whatsappText);
}

QList<FunnelConfig::Page> FunnelTypes::defaultPages(FunnelType type)
{
    QList<Page> pages = ownPages(type);
    // The last flag marks both legal pages as placeholders, which no page from ownPages() is. They
    // are enabled and not optional, and the dash stands where other pages have a call to action. A
    // biolink, with one page of its own, so ends up with three.
    pages.append({"impressum", "Impressum", "Pflichtangaben aus dem Briefing, nichts erfinden", "–", true, false, true});
    pages.append({"datenschutz", "Datenschutz", "Nur belegte Angaben, Fehlendes als offene Frage", "–", true, false, true});
    return pages;
}

FunnelType FunnelTypes::orFreebie(const QString& raw)
{
    // The result does not show whether the fallback was used: "quiz" gives quiz, while "shop" and
    // "freebie" both give freebie. A caller that must tell them apart has to look at the raw text
    // itself.
    return fromRaw<FunnelType>(raw).value_or(FunnelType::freebie);
}
