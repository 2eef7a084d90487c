/*
 * Turns a scanned funnel into work for an agent: it registers a project, puts a marked block of
 * rules into the project's two agent files, builds the analysis prompt and lists the projects that
 * hold a scan. The project has to exist before the rules are written, because they go into its
 * folder. Later calls find the block by its start and end markers and replace it, so repeated
 * writes do not pile up copies. Addresses pass through oneLine() before they enter a file or
 * prompt, where a line break would split the text around them.
 */
#include "FunnelHack.h"
#include "FreeFonts.h"
#include "projects/FunnelScanEngine.h"
#include "FunnelScanResult.h"
#include "funnel/model/FunnelWriter.h"
#include "core/ProjectFile.h"
#include "projects/ProjectRoot.h"
#include "projects/ProjectStore.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
// Line feed, carriage return and tab are control characters; the Unicode separators U+2028 and
// U+2029 are not and need their own tests.
bool breaksTheLine(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph;
}

// `text` with the rules block in place of an existing one, else appended after a blank line.
// A start marker without its end is left as it is: never a second block.
QString withRules(const QString& text, const QString& block)
{
    const qsizetype start = text.indexOf(FunnelHack::rulesStart);
    if (start < 0)
        return text + QStringLiteral("\n\n") + block + u'\n';
    // Searches from the start marker on, so an end marker further up is not taken.
    const qsizetype end = text.indexOf(FunnelHack::rulesEnd, start);
    if (end < 0)
        return text;
    // The length includes the end marker: with the start at 10 and the end at 50, 50 + 27 - 10 =
    // 67 characters go. Text before and after stays. The copy is needed because replace() changes
    // its string.
    return QString(text).replace(start, end + FunnelHack::rulesEnd.size() - start, block);
}

void writeRulesInto(const QString& folder, const QString& name, const QString& block)
{
    const QString path = QDir(folder).filePath(name);
    const ProjectFile::Text file = ProjectFile::readText(path);
    // Stops before the write, since going on would replace a file whose content is unknown. When
    // this hits AGENTS.md, CLAUDE.md has already been handled and stays so.
    if (file.state == ProjectFile::State::unreadable)
        throw FunnelWriter::err(QStringLiteral("%1 ließ sich nicht lesen und bleibt unverändert. Prüfe die Datei "
                                               "(Rechte, UTF-8) und versuche es erneut.")
                                    .arg(path));
    const QString text = file.state == ProjectFile::State::missing ? QStringLiteral("# ") + name + u'\n' : file.text;
    const QString updated = withRules(text, block);
    // Equal text means that the same block is already there or that a start marker has no end;
    // either way the file is left untouched.
    if (updated == text && file.state == ProjectFile::State::readable)
        return;
    QString why;
    if (!ProjectFile::writeText(folder, path, updated, &why))
        throw FunnelWriter::err(why);
}

QString fontSentence(const FunnelScanResult& result)
{
    const QStringList notes = FreeFonts::notes(result);
    if (notes.isEmpty())
        return QStringLiteral("Die Schriften des Vorbilds sind frei lizenziert.");
    return notes.join(u' ') + QStringLiteral(" Vermerke das in MODELL.md.");
}
}

QString FunnelHack::oneLine(const QString& address)
{
    QString line = address;
    // Swaps one for one, so the length stays and "\r\n" becomes two blanks.
    for (QChar& c : line)
        if (breaksTheLine(c))
            c = u' ';
    return line;
}

QString FunnelHack::hostOf(const QString& url)
{
    const QString host = QUrl(url).host();
    return host.isEmpty() ? url : host;
}

Project FunnelHack::createProject(const QString& url, Agent agent)
{
    const QString address = oneLine(url);
    const QString name = QStringLiteral("Funnel-Hack ") + hostOf(address).remove(QStringLiteral("www."));
    const QString goal
        = QStringLiteral("Funnel ") + address + QStringLiteral(" sehr nah modellieren, mit eigenen Inhalten");
    const Project project = ProjectStore::shared().createProject(name, ProjectRoot::path(), goal, false, agent);
    writeRules(project.path, address);
    return project;
}

QString FunnelHack::rulesBlock(const QString& url)
{
    // The first and last entries have to be the markers withRules() searches for. Nothing follows
    // the end marker, so replacing a block adds no line to the file.
    QStringList lines{
        rulesStart, QStringLiteral("## Funnel-Hack (NUBRIK)"),
        QStringLiteral("Vorbild: ") + oneLine(url)
            + QStringLiteral(" · Scan: funnelhack/ (funnel.json, index.html, design-tokens.css, steps/)")};
    for (const QString& rule : FunnelScanEngine::rules())
        lines.append(QStringLiteral("- ") + rule);
    lines.append(QStringLiteral("- Fehlende Infos als Frage in FRAGEN.md, nie erfinden."));
    lines.append(rulesEnd);
    return lines.join(u'\n');
}

void FunnelHack::writeRules(const QString& folder, const QString& url)
{
    const QString block = rulesBlock(url);
    for (const QString& name : {QStringLiteral("CLAUDE.md"), QStringLiteral("AGENTS.md")})
        writeRulesInto(folder, name, block);
}

QString FunnelHack::analysisPrompt(const FunnelScanResult& result)
{
    // Fixed text around three variable parts: the address, the font sentence and the engine's
    // rules. rulesBlock() takes its rules from the same source, so prompt and agent files agree.
    return QStringLiteral("Funnel-Hacking für mein Angebot. Vorbild: ") + oneLine(result.startUrl)
           + QStringLiteral(
               " – bereits gescannt, alles liegt in funnelhack/.\n"
               "Lies zuerst CLAUDE.md bzw. AGENTS.md und BRIEF.md (falls vorhanden). Lade das Vorbild NICHT neu aus "
               "dem Netz, nutze nur die Scan-Dateien:\n"
               "funnelhack/funnel.json (Schritte, Übergänge, Design, Technik), je Schritt "
               "funnelhack/steps/<id>/page.json (Sektionen, CTAs, Formulare, Preise),\n"
               "design.json, tech.json, die Screenshots (desktop.png, mobile.png, above-the-fold-*.png) und "
               "funnelhack/design-tokens.css.\n"
               "\n"
               "Phase 1 – Analyse: Schreibe analyse/ANALYSE.md, je Schritt: Ziel der Seite, Sektionen in Reihenfolge "
               "(Typ, Zweck, Layout-Muster), Werbetext-Strategie\n"
               "(Hook, Versprechen, Einwände, Belege, Dringlichkeit – nur beschreiben, nicht abschreiben), Angebot und "
               "Preisstruktur, Übergänge, Design und Technik.\n"
               "\n"
               "Phase 2 – Modellieren (sehr nah): Schreibe MODELL.md: Seitenablauf 1:1 in derselben Reihenfolge, je "
               "Seite die Sektionen in derselben Reihenfolge mit\n"
               "Layout-Muster (Spalten, Bild/Text-Anordnung, Karten, Abstände), Design-Werte aus design-tokens.css als "
               "Startpunkt, angepasst an meine Marke.\n"
               "\n"
               "Phase 3 – Eigene Inhalte: Schreibe ADAPTION.md mit neuen, eigenständigen Texten für mein Angebot, "
               "eigenen Bildideen und meiner Marke.\n"
               "Offene Punkte als Fragen in FRAGEN.md, nichts erfinden.\n"
               "\n"
               "Phase 4 – Aufgaben: Lege die Umsetzung Schritt für Schritt mit `nubrik2 add \"Titel\" \"Beschreibung "
               "mit Akzeptanzkriterien\"` an und zeige am Ende `nubrik2 tasks`.\n"
               "\n"
               "Schriften: Keine kommerziellen Schriften ohne Lizenz einbauen, nur frei lizenzierte (z. B. Google "
               "Fonts/OFL) und lokal einbinden. ")
           + fontSentence(result) + QStringLiteral("\n\nRegeln: ") + FunnelScanEngine::rules().join(u' ')
           + QStringLiteral(" Ändere noch keinen Code.");
}

QList<Project> FunnelHack::scannedProjects()
{
    QList<Project> scanned;
    // Only the file's presence counts; it is not parsed here, and a folder of that name does not
    // pass.
    for (const Project& project : ProjectStore::shared().projects())
        if (QFileInfo(project.path + QStringLiteral("/funnelhack/funnel.json")).isFile())
            scanned.append(project);
    return scanned;
}
