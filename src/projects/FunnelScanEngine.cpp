/*
 * Locates the scan script and turns the scan's outcomes and limits into fixed German texts. An
 * exit code and a stop reason are separate inputs: exitMessage() explains how the process ended,
 * stopText() why the walk through the funnel went no further. No function here starts a scan or
 * keeps state beyond two constant tables built on first use.
 */
#include "FunnelScanEngine.h"
#include "core/Text.h"
#include "platform/Resources.h"

#include <QFileInfo>
#include <QHash>

QString FunnelScanEngine::dir()
{
    // Derived from the script's own path, so folder and script cannot drift apart if the resource
    // moves.
    return QFileInfo(script()).path();
}

QString FunnelScanEngine::script()
{
    return Resources::path(QStringLiteral("funnel-scan/funnel-scan.mjs"));
}

const QStringList& FunnelScanEngine::rules()
{
    // Built once and returned by reference, so callers may keep the reference for the life of the
    // program.
    static const QStringList list{
        QStringLiteral("Sehr nah modellieren: gleicher Seitenablauf, gleiche Sektionsreihenfolge, gleiche "
                       "Layout-Muster, ähnliche Design-Werte (Abstände, Schriftgrößen, Farbstimmung)."),
        QStringLiteral("Texte, Bilder, Logos, Markennamen, Kundenstimmen und Zahlen sind IMMER eigen. Fremde "
                       "Inhalte nie 1:1 übernehmen (Urheber- und Wettbewerbsrecht)."),
        QStringLiteral("Screenshots, Videos und text.md dienen nur der Analyse und kommen nie in Nachbau-Dateien. "
                       "design-tokens.css ist nur ein Startpunkt, im eigenen Brand anpassen."),
    };
    return list;
}

QString FunnelScanEngine::exitMessage(int code)
{
    // These numbers are a contract with the script: a code changed there must be changed here too,
    // or its text is lost to the default branch. That branch keeps the number visible, so code 7
    // ends in "(Code 7)".
    switch (code) {
    case 0: return QStringLiteral("Fertig.");
    case 1:
        return QStringLiteral("Beim Scan ist ein Fehler aufgetreten. Falls schon ein Schritt erfasst war, ist das "
                              "Teilergebnis gespeichert.");
    case 2: return QStringLiteral("Interner Aufruffehler der Scan-Engine. Bitte NUBRIK aktualisieren.");
    case 3:
        // The download address is written out here and does not come from kChromeDownload, so
        // change both together.
        return QStringLiteral("Google Chrome oder Chromium wurde nicht gefunden. Der Scan braucht einen der beiden: "
                              "installiere Chromium (Paket „chromium“) oder Chrome von www.google.com/chrome und "
                              "starte den Scan erneut.");
    case 4: return QStringLiteral("Die Seite ist nicht erreichbar. Prüfe die Adresse und deine Internetverbindung.");
    case 130: return QStringLiteral("Abgebrochen. Das Teilergebnis ist gespeichert.");
    default: return QStringLiteral("Der Scan wurde unerwartet beendet (Code %1).").arg(code);
    }
}

QString FunnelScanEngine::stopText(const std::optional<QString>& reason)
{
    // The keys must match the script's reason texts exactly, as the lookup is case-sensitive.
    static const QHash<QString, QString> texts{
        {QStringLiteral("checkout"), QStringLiteral("Halt vor der Zahlung: Checkout erfasst, nichts abgeschickt.")},
        {QStringLiteral("max-steps"), QStringLiteral("Maximale Anzahl Schritte erreicht.")},
        {QStringLiteral("no-next"), QStringLiteral("Kein weiterer Schritt gefunden.")},
        {QStringLiteral("optin-skipped"),
         QStringLiteral("Opt-in-Formular erreicht. Ohne Opt-in-Schalter geht es hier nicht weiter.")},
        {QStringLiteral("optin-manual"),
         QStringLiteral("Opt-in braucht Angaben ohne Testwert (z. B. Telefon). Bitte manuell im Addon weitermachen.")},
        {QStringLiteral("optin-failed"), QStringLiteral("Opt-in hat nicht geklappt.")},
        {QStringLiteral("captcha"),
         QStringLiteral("CAPTCHA erkannt, wird nicht umgangen. Bitte manuell im Addon weitermachen.")},
        {QStringLiteral("aborted"), QStringLiteral("Abgebrochen, Teilergebnis gespeichert.")},
        {QStringLiteral("error"), QStringLiteral("Fehler während des Scans, Teilergebnis gespeichert.")},
    };
    // value() returns an empty string for a key it does not find, so a reason the table lacks
    // looks the same to the caller as no reason at all.
    return reason ? texts.value(*reason) : QString();
}

QString FunnelScanEngine::pageText(const QString& text)
{
    // The cut counts characters as Text::leftCharacters does, which leaves the limit itself in one
    // place, the header.
    return Text::leftCharacters(text, kMaxPageText);
}

QString FunnelScanEngine::estimate(int steps, bool video)
{
    // Megabytes assumed for one step. Five steps with video give 5–10 minutes, up to 50 MB and 10
    // MB per step; without video the time stays the same and the space drops to 15 MB.
    const int perStep = video ? 10 : 3;
    // Each arg() replaces the lowest-numbered marker left, so the order of the calls must follow
    // %1 to %4.
    return QStringLiteral("Dauer etwa %1–%2 Min., Platz bis ~%3 MB (ca. 1–2 Min. und ~%4 MB je Schritt).")
        .arg(steps)
        .arg(2 * steps)
        .arg(steps * perStep)
        .arg(perStep);
}
