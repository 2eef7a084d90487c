/*
 * Supplies the label and the working rules for each kind of project, and guesses the kind from a
 * folder and a goal text. The guess walks an ordered table, tests files and then keywords for each
 * entry, and stops at the first hit. Order in that table therefore decides between projects that
 * show signs of several kinds.
 */
#include "ProjectKind.h"

#include <QFileInfo>

QString ProjectKinds::label(ProjectKind kind)
{
    switch (kind) {
    case ProjectKind::website: return QStringLiteral("Webseite");
    case ProjectKind::funnel: return QStringLiteral("Funnel / Leadpage");
    case ProjectKind::software: return QStringLiteral("Software / App");
    case ProjectKind::other: return QStringLiteral("Sonstiges");
    }
    return {};
}

bool ProjectKinds::isWeb(ProjectKind kind)
{
    return kind == ProjectKind::website || kind == ProjectKind::funnel;
}

QStringList ProjectKinds::rules(ProjectKind kind)
{
    // Built once and shared by website and funnel. Neighbouring literals without a comma between
    // them form one rule, so a comma lost at the end of a rule would silently merge it with the
    // next.
    static const QStringList web{
        "Mobil zuerst: jede Seite für 390 px Breite bauen und prüfen, dann Tablet und Desktop.",
        "Ein klares Ziel pro Seite, ein Haupt-Handlungsaufruf. Texte konkret für die Zielgruppe, keine Floskeln "
        "und kein Lorem ipsum.",
        "Keine erfundenen Fakten: keine Zahlen, Kundenstimmen, Preise, Auszeichnungen oder Garantien, die nicht "
        "im Steckbrief oder in Projektdateien stehen. Fehlt etwas, den Block weglassen und als offene Frage melden.",
        "Hochwertiges Design: konsistente Abstände, eine Schriftfamilie mit klarer Hierarchie, Farben aus dem "
        "Projekt (falls vorhanden brand/ oder tokens.css), echte Bilder statt Stock-Klischees.",
        "Vor dem Abschluss: `nubrik2 check` ausführen. Das prüft die Seite in Chrome bei 390 und 1440 px "
        "(Überlauf, kaputte Bilder und Links, Platzhalter, Kontrast, Skriptfehler) und legt Bilder in "
        ".nb/screens/ ab. Alle FEHLER beheben und erneut prüfen. Keine eigenen Screenshot-Werkzeuge installieren.",
        "Keine Server oder anderen Prozesse im Hintergrund starten – die Sitzung läuft ohne Terminal und soll am "
        "Ende sauber beenden."};
    switch (kind) {
    case ProjectKind::website: return web;
    case ProjectKind::funnel:
        // The sum is a new list, so the shared one keeps its six rules and a funnel gets seven.
        return web + QStringList{"Funnel: jede Seite führt genau zum nächsten Schritt. Formulare kurz, "
                                 "Datenschutz-Hinweis am Formular, ehrliche Dringlichkeit."};
    case ProjectKind::software:
        return {"Vor Änderungen den betroffenen Code lesen, bestehende Muster und Namen übernehmen.",
                "Nach jeder Änderung bauen und die vorhandenen Tests ausführen. Neue Logik bekommt einen Test, "
                "wenn das Projekt Tests hat.",
                "Keine stillen Annahmen: Unklare Anforderungen nachfragen, statt zu raten."};
    case ProjectKind::other:
        return {"Ergebnis so ablegen, dass es ohne Erklärung nutzbar ist. Unklare Anforderungen nachfragen."};
    }
    return {};
}

namespace {
// A rule may leave either list empty; a hit in one of them is enough.
struct GuessRule {
    ProjectKind kind;
    QStringList files;
    QStringList keywords;
};

// Checked in order; the first rule whose file exists or whose keyword the goal contains wins.
const QList<GuessRule>& guessRules()
{
    // Strong signs stand before weak ones. package.json comes last because web projects carry it
    // too: a folder with next.config.ts and package.json is a website, one with package.json alone
    // is software. Keywords must be lower case, since they are compared with the lowered goal. The
    // blank in "app " keeps words like "appell" from counting.
    static const QList<GuessRule> rules{
        {ProjectKind::funnel, {"FUNNEL.md", "funnel-builder.json"}, {}},
        {ProjectKind::funnel, {}, {"funnel", "leadpage"}},
        {ProjectKind::software, {"Package.swift", "Cargo.toml"}, {}},
        {ProjectKind::software, {}, {"app ", "software"}},
        {ProjectKind::website, {}, {"webseite", "website", "landingpage", "onepager", "homepage", "shop"}},
        {ProjectKind::website, {"index.html", "next.config.ts", "astro.config.mjs"}, {}},
        {ProjectKind::software, {"package.json"}, {}},
    };
    return rules;
}
}

ProjectKind ProjectKinds::guess(const QString& path, const QString& goal)
{
    const QString lowered = goal.toLower();
    for (const auto& rule : guessRules()) {
        // Files are tested before the keywords of the same rule, but a keyword of an earlier rule
        // beats a file of a later one. With package.json in the folder and the goal "Shop für
        // Kaffee", the keyword "shop" gives website before package.json is looked at.
        for (const auto& file : rule.files)
            if (QFileInfo::exists(path + QLatin1Char('/') + file))
                return rule.kind;
        // Matches anywhere in the goal, also inside longer words: "Onlineshop" contains "shop".
        for (const auto& keyword : rule.keywords)
            if (lowered.contains(keyword))
                return rule.kind;
    }
    // No rule matched, as with an empty goal and a folder that has none of the listed files.
    return ProjectKind::other;
}
