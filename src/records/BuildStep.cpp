/*
 * Holds the texts and the order of the four build stages. The order comes from the enum table
 * through allCases, which position() and next() both search, so reordering that table changes
 * numbering and succession together. Task titles combine position and title, while the
 * instructions are a fixed list of German lines per stage, joined into one text. The stages hand
 * work on through files named in those lines: one stage tells the agent to write a file that a
 * later one tells it to read.
 */
#include "BuildStep.h"

#include <QStringList>

QString BuildSteps::title(BuildStep step)
{
    // There is no default label, so a compiler that checks enum switches can point out a stage
    // without a title. The empty return below is for values outside the enum.
    switch (step) {
    case BuildStep::structure: return QStringLiteral("Struktur und Texte");
    case BuildStep::design: return QStringLiteral("Design-Richtung");
    case BuildStep::pages: return QStringLiteral("Seiten bauen");
    case BuildStep::polish: return QStringLiteral("Feinschliff");
    }
    return {};
}

int BuildSteps::position(BuildStep step)
{
    // indexOf counts from 0 and the stages from 1: pages is found at 2 and becomes 3. A value that
    // is not in the table is found at -1 and gives 0.
    return int(allCases<BuildStep>().indexOf(step)) + 1;
}

QString BuildSteps::taskTitle(BuildStep step)
{
    // The first arg() fills %1 with the number and the second fills %2 with the title, so design
    // becomes "Stufe 2: Design-Richtung".
    return QStringLiteral("Stufe %1: %2").arg(position(step)).arg(title(step));
}

bool BuildSteps::hasSite(BuildStep step)
{
    // The two earlier stages are told not to build a whole page yet: structure yields texts, and
    // design yields rules plus a sample in stil/muster.html. From pages on there are finished
    // pages to check.
    return step == BuildStep::pages || step == BuildStep::polish;
}

std::optional<BuildStep> BuildSteps::next(BuildStep step)
{
    const auto steps = allCases<BuildStep>();
    const qsizetype at = steps.indexOf(step);
    // Guards the index below. For polish `at` is 3, and 3 + 1 reaches the size of 4, so there is
    // no next stage; for design `at` is 1 and the result is steps[2], pages.
    if (at + 1 >= steps.size())
        return std::nullopt;
    return steps[at + 1];
}

namespace {
// One list entry becomes one line of the task text. The first entry states the job, and the one
// starting "Fertig, wenn:" closes the list with the condition for being done. File names such as
// TEXTE.md, tokens.css and stil/muster.html recur in several stages, so renaming one means
// changing it in each stage that mentions it, or a later stage will look for a file that was not
// written.
QStringList instructionLines(BuildStep step)
{
    switch (step) {
    // Turns BRIEFING.md into TEXTE.md, the source of wording for the next two stages. The line
    // about an opening already chosen in the briefing comes before the one asking for 8 headlines,
    // because it cancels that request; keep the two together and in this order.
    case BuildStep::structure:
        return {
        QStringLiteral("Lies BRIEFING.md (und BRIEFING-INTERVIEW.md, falls vorhanden) vollständig. Schreibe TEXTE.md: jede Seite des Projekts mit allen Abschnitten in Reihenfolge und den FERTIGEN Texten. Noch kein HTML."),
        QStringLiteral("- Oben in 5 Zeilen: Zielgruppe in einem Satz, ihr dringendstes Problem in ihren Worten, das Versprechen, der wichtigste Einwand, die eine Handlung."),
        QStringLiteral("- Steht in BRIEFING.md ein gewählter Einstieg, ist er gesetzt (nur sprachlich glätten); dann die 8 Varianten weglassen."),
        QStringLiteral("- Einstieg: 8 Überschriften aus verschiedenen Winkeln sammeln (Problem in Kundenworten, Ergebnis, Gegenposition, Szene, Frage, Zahl aus dem Briefing …), die 3 besten in TEXTE.md, eine wählen und begründen. Max. 10 Wörter. Unterzeile; Knopftext sagt, was man bekommt („Platz im Mai sichern“, nie „Mehr erfahren“)."),
        QStringLiteral("- Austausch-Test für jeden Absatz: Könnte ein Mitbewerber ihn wörtlich übernehmen? Dann mit einem Detail aus dem Briefing neu schreiben oder streichen."),
        QStringLiteral("- Klang: Sprachprobe und Kundenworte aus dem Briefing aufgreifen. Keine Dreier-Reihungen, kein „nicht nur … sondern auch“, keine rhetorischen Fragen in Serie, Gedankenstriche selten, Satzlängen mischen."),
        QStringLiteral("- Jeder Abschnitt beantwortet genau eine Frage des Besuchers und bekommt eine Zeile „Zweck:“. Weglassen, was keinen Zweck hat. Einwände und Fragen aus dem Briefing aufnehmen."),
        QStringLiteral("- Nur Fakten aus BRIEFING.md. Ohne Belege keine Bewertungs- oder Zahlenblöcke. Keine Floskeln („maßgeschneidert“, „auf das nächste Level“, „ganzheitlich“)."),
        QStringLiteral("- Bildplan: je Abschnitt, ob ein Bild nötig ist und welche vorhandene Datei dafür genutzt wird."),
        QStringLiteral("- Danach einmal als skeptischer Besucher lesen: Wo fehlt ein Beleg, wo steigt man aus? Überarbeiten. Dann `nubrik2 check TEXTE.md` ausführen und Befunde beheben."),
        QStringLiteral("- Am Ende „Offene Fragen“ an den Kunden."),
        QStringLiteral("Fertig, wenn: TEXTE.md ist ohne Platzhalter und ließe sich so veröffentlichen."),
        };
    // A draft in stil/entwurf.html is binding and overrides the search for four ideas in the line
    // after it. The results, DESIGN.md, tokens.css and stil/muster.html, are what the pages stage
    // builds from, so the sample has to use the real texts and the tokens alone to serve as its
    // yardstick.
    case BuildStep::design:
        return {
        QStringLiteral("Lies BRIEFING.md und TEXTE.md. Gibt es stil/entwurf.html, hat der Auftraggeber diesen Entwurf ausgewählt: Er ist verbindlich für Idee, Farben, Schrift und Aufbau; entwickle ihn weiter statt neue Ideen zu suchen. Lege die Gestaltung fest, bevor gebaut wird. Noch keine ganze Seite."),
        QStringLiteral("- Zuerst 4 grundverschiedene Gestaltungsideen in je 2 Sätzen notieren. Die naheliegendste verwerfen. Die Idee wählen, die nur zu diesem Angebot passt, mit einem wiederkehrenden Motiv, das etwas aus dem Angebot zeigt. Ist im Briefing eine Stilrichtung genannt, gilt sie als Rahmen."),
        QStringLiteral("- DESIGN.md: eine klare Gestaltungsidee, die aus Branche, Zielgruppe und Wunschwirkung begründet ist (kein Standard-Look mit lila Verlauf, drei gleichen Icon-Karten und zentriertem Text), Regeln für Raster, Abstände, Bilder, Bewegung, Wechsel der Abschnitte."),
        QStringLiteral("- tokens.css: Farben (Hintergrund, Fläche, Text, gedämpft, Akzent, Text auf Akzent; Kontrast mindestens 4,5:1), Schriftgrößen-Stufen mit clamp(), Abstände, Radien, Schatten. Vorhandene Farben, Logo und Schriften aus Briefing oder brand/ haben Vorrang. Schriften: vorhandene Dateien aus dem Projekt (brand/fonts.css zuerst prüfen) oder bewusst gewählte Systemschriften. Nichts herunterladen oder installieren, keine Google-Fonts vom fremden Server; einen Schriftwunsch als offene Frage nennen."),
        QStringLiteral("- stil/muster.html: Einstiegsbereich mit den echten Texten, ein Inhaltsabschnitt, Knöpfe mit allen Zuständen, Formularfeld. Nur mit tokens.css."),
        QStringLiteral("- Verboten: Etikett über jeder Überschrift, Reihen gleicher Karten mit Symbol, alles mittig, Verlaufsschrift, Leuchten, Emojis als Symbole, gleichmäßig abgerundete Kästen überall."),
        QStringLiteral("- Mit `nubrik2 check stil/muster.html` prüfen, danach die Bilder in .nb/screens/teile/ mit dem Read-Werkzeug ansehen und nachbessern."),
        QStringLiteral("Fertig, wenn: das Muster auf 390 und 1440 px hochwertig aussieht und die Prüfung keine Fehler meldet."),
        };
    // The start page and the shared CSS come first because the other pages depend on them.
    // Parallel work is meant for three or more remaining pages: a site of five leaves four after
    // the start page and may use subagents, a site of three leaves two and does not. Separate
    // files for each subagent and a frozen shared CSS keep them from overwriting one another.
    case BuildStep::pages:
        return {
        QStringLiteral("Baue alle Seiten aus TEXTE.md mit der Gestaltung aus DESIGN.md und tokens.css. Das Muster in stil/muster.html ist der Maßstab."),
        QStringLiteral("- Reihenfolge: zuerst Startseite und gemeinsames CSS fertigstellen. Gibt es danach drei oder mehr weitere Seiten, baue sie gleichzeitig mit Unteragenten (höchstens drei, je klar abgegrenzte Dateien, gemeinsames CSS bleibt unverändert) und prüfe am Ende alles selbst."),
        QStringLiteral("- Texte wörtlich aus TEXTE.md übernehmen, nichts dazu erfinden. Nur Farben, Größen und Abstände aus tokens.css."),
        QStringLiteral("- Abschnitte abwechslungsreich gestalten (Aufteilung, Hintergrund, Dichte), ohne das System zu verlassen. Auf dem Handy bleibt die Haupthandlung erreichbar."),
        QStringLiteral("- Vorhandene Bilder nutzen, mit Alt-Text und fester Größe. Fehlen Fotos: typografische oder grafische Lösung, keine grauen Platzhalter-Kästen."),
        QStringLiteral("- Formulare mit Beschriftung, Fehlermeldung, Erfolgszustand und Datenschutz-Hinweis. Ist kein Versandweg bekannt, eine funktionierende Alternative (mailto, Telefon, WhatsApp) aus dem Briefing nutzen und offen melden."),
        QStringLiteral("- Titel, Beschreibung, Vorschaubild-Angaben, Favicon, Impressum und Datenschutz (nur mit Angaben aus dem Briefing, Fehlendes als offene Frage melden)."),
        QStringLiteral("- `nubrik2 check` ausführen, Ausschnitte in .nb/screens/teile/ ansehen, Fehler beheben."),
        QStringLiteral("Fertig, wenn: alle Seiten aus TEXTE.md stehen, alle Links gehen und die Prüfung keine Fehler meldet."),
        };
    // The numbered lines are steps to be done in order and refer to each other. Step 3 says to
    // carry out "alle 8", meaning the 8 improvements step 2 asks for, so both numbers must change
    // together. The pass mark of 8 likewise stands in step 3 and in the closing line. The cap of
    // two rounds keeps the agent from polishing without end when a mark stays low.
    case BuildStep::polish:
        return {
        QStringLiteral("Sieh dir die fertige Seite wie ein strenger Gestaltungsleiter und wie ein skeptischer Besucher an."),
        QStringLiteral("1. `nubrik2 check` ausführen und alle Ausschnitte in .nb/screens/teile/ (390-*.png Handy, 1440-*.png Desktop) mit dem Read-Werkzeug ansehen."),
        QStringLiteral("2. Schreibe KRITIK.md mit Noten von 1 bis 10 und Begründung für: Klarheit in 5 Sekunden, Überzeugung der Texte, Gestaltung und Hierarchie, Handy, Vertrauen, Weg zur Handlung. Dazu die 8 wirksamsten Verbesserungen, konkret mit Stelle."),
        QStringLiteral("3. Setze alle 8 um. Danach erneut prüfen, Bilder ansehen, neue Noten ergänzen. Liegt etwas unter 8, noch eine Runde (höchstens zwei)."),
        QStringLiteral("Keine neuen Fakten erfinden."),
        QStringLiteral("Fertig, wenn: alle Noten mindestens 8 sind (ehrlich, sonst begründen) und die Prüfung keine Fehler meldet."),
        };
    }
    // Reached just for a value outside the enum; instructions() then returns an empty text.
    return {};
}
}

QString BuildSteps::instructions(BuildStep step)
{
    // Joining puts a line break between entries and none after the last.
    return instructionLines(step).join(QLatin1Char('\n'));
}
