/*
 * Holds the interview questions as tables and assembles from them the list for one funnel. all()
 * joins the type's own table with the shared ones, custom() reads the user's questions from the
 * depth map, and active() puts both together and drops what isOff() reports. The ids double as
 * keys of the depth map, so renaming one cuts its question off from answers already stored. No
 * function here writes to the config.
 */
#include "FunnelDepth.h"
#include "core/Text.h"
#include "projects/FunnelConfig.h"

// Each entry gives id, title, hint and field height in lines. The list is built anew for every
// call, so all() may append to it without touching a shared table.
QList<DepthQuestion> FunnelDepth::forType(FunnelType type)
{
    switch (type) {
    case FunnelType::freebie:
        return {{"t.inhalt", "Was genau steckt im Gratis-Angebot?", "Format, Umfang, die drei nützlichsten Inhalte", 3},
                {"t.lieferung", "Wie bekommt man es?", "E-Mail, Download-Datei, Link", 2},
                {"t.danach", "Was bietest du danach an?", "Nächster Schritt auf der Danke-Seite", 2}};
    // "t.danach" also occurs under freebie. Both questions read the same depth entry, so an answer
    // to one shows up under the other when the type changes.
    case FunnelType::webinar:
        return {{"t.termin", "Wann und wo?", "Datum, Uhrzeit, Dauer, Zoom o. Ä.", 2},
                {"t.agenda", "Was lernt man konkret?", "3–5 Punkte, jeder mit Nutzen", 4},
                {"t.danach", "Welches Angebot kommt am Ende?", "Sagst du das auf der Seite offen dazu?", 2}};
    case FunnelType::sales:
        return {{"t.enthalten", "Was ist im Preis enthalten?", "Vollständige Liste mit Umfang", 4},
                {"t.zahlung", "Wo wird bezahlt?", "Zahlungslink (Stripe, Digistore, Ablefy …) oder Rechnung", 2},
                {"t.risiko", "Rückgabe, Widerruf, Garantie?", "Nur was du wirklich anbietest", 2}};
    case FunnelType::application:
        return {{"t.kriterien", "Wer passt, wer nicht?", "Klare Kriterien", 3},
                {"t.formfragen", "Welche Fragen stellst du in der Bewerbung?", "Höchstens 6", 4},
                {"t.gespraech", "Was passiert im Gespräch?", "Dauer, Inhalt, was man danach hat", 2}};
    case FunnelType::quiz:
        return {{"t.ergebnisse", "Welche 3–4 Ergebnis-Typen gibt es?", "Name, kurze ehrliche Beschreibung, passendes Angebot", 5},
                {"t.quizfragen", "Welche Fragen unterscheiden diese Typen?", "5–7 Fragen mit Antworten (oder Stichworte)", 4}};
    case FunnelType::website:
        return {{"t.leistungen", "Welche Leistungen gibt es, welche ist die wichtigste?", "Je Leistung ein Satz mit Ergebnis", 4}};
    case FunnelType::biolink:
        return {{"t.links", "Welche Links, in welcher Reihenfolge?", "Je Zeile: Text – Adresse", 4}};
    }
    // Reached only by a value outside the enum, which yields no type questions.
    return {};
}

const QList<DepthQuestion>& FunnelDepth::offer()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QList<DepthQuestion> questions{
        {"problem", "Was nervt diese Menschen heute – in ihren Worten?",
         "So wie sie es am Telefon sagen: „Ich sitze jeden Sonntag an der Buchhaltung und …“", 3},
        {"versucht", "Was haben sie schon versucht, und warum hat es nicht gereicht?", "z. B. Apps, Kurse, es selbst machen", 2},
        {"ablauf", "Wie läuft es bei dir konkret ab?", "Schritt für Schritt: vom ersten Kontakt bis zum Ergebnis, mit Dauer", 3},
        {"anders", "Was machst du anders als alle anderen?", "Etwas, das ein Mitbewerber so nicht schreiben könnte", 2},
    };
    return questions;
}

const QList<DepthQuestion>& FunnelDepth::proof()
{
    // QuestionFit lists these questions to the agent by id and title, and "einwaende", "fragen"
    // and "nichtfuer" also appear in guessable(). A changed id has to be changed there as well.
    static const QList<DepthQuestion> questions{
        {"belege", "Welche echten Belege gibt es?",
         "Kundenstimmen im Wortlaut mit Namen, Zahlen, Abschlüsse, Jahre, Projekte. Nur was stimmt – nichts da? Leer lassen.", 4},
        {"einwaende", "Was hält Leute ab? Und was antwortest du?", "Je Zeile ein Einwand und deine ehrliche Antwort", 4},
        {"fragen", "Welche Fragen kommen immer wieder?", "Mit deinen Antworten – daraus wird die FAQ", 3},
        {"nichtfuer", "Für wen ist es ausdrücklich nicht?", "Macht die Seite glaubwürdiger", 2},
        {"person", "Wer steht dahinter, und warum machst du das?", "Werdegang, Auslöser, ein konkreter Moment", 3},
        {"knapp", "Gibt es eine echte Grenze?", "Termin, Plätze, Frist. Keine erfundene Dringlichkeit.", 2},
        {"ton", "Wie sprichst du?", "Ein, zwei Sätze aus einer echten Mail oder Nachricht von dir", 3},
        {"quelle", "Woher kommen die Besucher?",
         "z. B. Instagram-Anzeige „…“, Google, Empfehlung, Newsletter. Anzeigentext gern einfügen.", 2},
    };
    return questions;
}

const QList<DepthQuestion>& FunnelDepth::contact()
{
    // "formular" is also the key under which FormServiceBoxModel stores its generated instruction,
    // so that text appears as the answer to this question.
    static const QList<DepthQuestion> questions{
        {"impressum", "Angaben für Impressum und Datenschutz", "Name/Firma, Anschrift, E-Mail, Telefon, USt-IdNr.", 3},
        {"formular", "Wohin soll das Formular senden?",
         "Dienst oder Adresse (z. B. Brevo, Formspree-Link). Leer: Der Hauptkontaktweg wird genutzt.", 2},
    };
    return questions;
}

const QSet<QString>& FunnelDepth::guessable()
{
    // QuestionFit::guess turns down every id outside this set. The five come from offer() and
    // proof(); questions about facts that only the client knows, such as "belege" or "person", are
    // left out.
    static const QSet<QString> ids{"problem", "versucht", "einwaende", "fragen", "nichtfuer"};
    return ids;
}

QList<DepthQuestion> FunnelDepth::all(FunnelType type)
{
    // A biolink gets 1 type question and 2 contact questions, 3 in all. A freebie gets 3 + 4 + 8 +
    // 2 = 17. The order here is the order in which QuestionFit::prompt lists them.
    QList<DepthQuestion> questions = forType(type);
    if (type != FunnelType::biolink)
        questions << offer() << proof();
    return questions << contact();
}

QList<DepthQuestion> FunnelDepth::custom(const FunnelConfig& config)
{
    QList<DepthQuestion> questions;
    if (!config.depth)
        return questions;
    // The slot number stays part of the id, so gaps do no harm: with "frage.1" and "frage.3"
    // filled the result is "antwort.1" and "antwort.3", and no answer moves to another question. A
    // slot without a title is skipped. The limit of 6 has to match kSlots in QuestionFit.cpp,
    // which fills these slots.
    for (int slot = 1; slot <= 6; ++slot) {
        const auto title = Text::nonEmpty(config.depth->value(QStringLiteral("frage.%1").arg(slot)));
        if (title)
            questions.append({QStringLiteral("antwort.%1").arg(slot), *title,
                              config.depth->value(QStringLiteral("hinweis.%1").arg(slot)), 3});
    }
    return questions;
}

bool FunnelDepth::isOff(const FunnelConfig& config, const QString& id)
{
    // QuestionFit::apply writes this "1". A missing key or any other value leaves the question on.
    return config.depth && config.depth->value(QStringLiteral("aus.") + id) == QLatin1String("1");
}

QList<DepthQuestion> FunnelDepth::active(const FunnelConfig& config)
{
    QList<DepthQuestion> questions = all(config.funnelType()) << custom(config);
    // Applies to the user's own questions too, for example through "aus.antwort.2". Only the
    // returned list gets shorter; an answer stored for a hidden question stays in the depth map.
    questions.removeIf([&](const DepthQuestion& question) { return isOff(config, question.id); });
    return questions;
}
