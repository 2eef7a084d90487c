/*
 * Turns questionnaire answers into a Markdown file and reads them back, with an HTML comment
 * holding the question id as the anchor of each section. questions() picks the catalogue by
 * project kind; markdown() writes it out and parse() walks the lines with an AnswerCollector.
 * save() and load() both ask isForeign() which of two file names to use, so they meet at the same
 * file as long as BRIEFING.md keeps its status. Three answers are mirrored in the project record:
 * save() copies them there, load() falls back to them.
 */
#include "Briefing.h"
#include "core/NubrikError.h"
#include "core/Text.h"
#include "projects/AgentContext.h"
#include "records/Project.h"
#include "core/ProjectFile.h"
#include "projects/ProjectStore.h"

#include <QDir>
#include <QSet>

namespace {
// Doubles as the signature of a file written here: isForeign() looks for this text, and parse()
// stops collecting at it. Both it and the literal "ende" in parse() must change together.
const QString kEndMarker = QStringLiteral("<!-- ende -->");
// Its opening words "(keine Angabe" are what AnswerCollector::close() tests to turn the
// placeholder back into a missing answer, so a new wording must keep them.
const QString kPlaceholder = QStringLiteral("(keine Angabe – nichts dazu erfinden)");

// Answers that also fill the project's profile, with the profile's length limits.
struct ProfileAnswer {
    const char* id;
    // A pointer to member lets save() and load() run one loop over the table, writing or reading
    // `project.*field` for each row.
    std::optional<QString> Project::*field;
    int limit;
};
const ProfileAnswer kProfileAnswers[] = {
    {"zielgruppe", &Project::audience, 400},
    {"angebot", &Project::offer, 500},
    {"fertig", &Project::doneWhen, 300},
};

// Both variants of "handlung" share one id, so its answer survives a switch between a funnel and
// another web kind.
QList<Briefing::Question> webQuestions(ProjectKind kind)
{
    const bool funnel = kind == ProjectKind::funnel;
    // Order matters: the sheet shows the questions in this sequence, and
    // BriefingSheetModel::canStartBuild() depends on the first one alone. The last value of each
    // entry is `required`, which missing() evaluates; saving does not enforce it.
    return {
        {"angebot", "Was bietest du an?", "Leistung oder Produkt, Ablauf, Preis (falls er auf die Seite soll), Ort, Termine",
         true},
        {"zielgruppe", "Für wen ist es, und was ist ihr Problem?",
         "Wer genau? Was nervt sie heute? Was haben sie schon versucht?", true},
        {"ergebnis", "Was ist danach besser?", "Das konkrete Ergebnis in den Worten deiner Kunden", true},
        funnel ? Briefing::Question{"handlung", "Was soll der Besucher tun, und was kommt danach?",
                                    "z. B. Anmeldung mit E-Mail → Danke-Seite mit Termin → Erstgespräch", true}
               : Briefing::Question{"handlung", "Was soll der Besucher tun?",
                                    "z. B. anrufen, Termin buchen, Formular senden", true},
        {"kontakt", "Wie erreichen dich Anfragen, und was steht im Impressum?",
         "Name/Firma, Anschrift, E-Mail, Telefon, WhatsApp, Buchungslink – und wohin das Formular senden soll "
         "(Dienst), falls vorhanden",
         true},
        {"belege", "Welche echten Belege gibt es?",
         "Bewertungen im Wortlaut, Zahlen, Abschlüsse, Jahre Erfahrung, Referenzen. Nichts da? Dann leer lassen.", false},
        {"einwaende", "Was hält Leute ab? Was fragen sie immer?",
         "z. B. zu teuer, keine Zeit, klappt das bei mir? – gern mit deiner Antwort", false},
        {"stil", "Wie soll es wirken?",
         "3 Wörter, Farben, Schriften, Seiten die dir gefallen (Link) – und was du nicht willst", false},
        {"material", "Welches Material gibt es?",
         "Echte Fotos machen den größten Unterschied (zuerst ein Porträt). Logo, alte Seite (Link). Dateien am besten "
         "in den Ordner „material“ legen.",
         false},
    };
}

QList<Briefing::Question> softwareQuestions()
{
    return {
        {"ergebnis", "Was soll am Ende entstehen?", "Ergebnis und wofür es gebraucht wird", true},
        {"zielgruppe", "Wer nutzt es?", "Personen, Vorwissen, Geräte", true},
        {"funktionen", "Was muss es können?", "Das Wichtigste zuerst", true},
        {"grenzen", "Was soll es nicht?", "Was bewusst fehlt, Einschränkungen", false},
        {"technik", "Gibt es Vorgaben?", "Technik, Daten, Dienste, vorhandener Code", false},
        {"fertig", "Woran merkst du, dass es fertig ist?", "Prüfbare Punkte", true},
    };
}

// The union of the ids in both catalogues, so a file still parses after the project changes
// between web and software. A new question needs its id here too; otherwise its heading, marker
// and text would be read as part of the preceding answer.
const QSet<QString>& knownIds()
{
    static const QSet<QString> ids{"angebot", "zielgruppe", "ergebnis", "handlung", "kontakt",
                                   "belege",  "einwaende",  "stil",     "material", "funktionen",
                                   "grenzen", "technik",    "fertig"};
    return ids;
}

// The inner text of a "<!-- … -->" line; nothing for any other line.
std::optional<QString> markerText(const QString& line)
{
    // Prefix and suffix take 5 + 4 = 9 characters. The length test rejects "<!-- -->", whose 8
    // characters satisfy both other tests by sharing a blank and would give mid() a negative
    // length.
    if (line.size() < 9 || !line.startsWith(QLatin1String("<!-- ")) || !line.endsWith(QLatin1String(" -->")))
        return std::nullopt;
    // For "<!-- stil -->" with 13 characters this takes 4 from position 5: "stil".
    return line.mid(5, line.size() - 9);
}

// True for question ids only; the end marker does not count, so a "## " line directly above it
// remains answer text.
bool isSectionMarker(const QString& line)
{
    const auto inner = markerText(line);
    return inner && knownIds().contains(*inner);
}

QString briefingPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("BRIEFING.md"));
}

QString interviewPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("BRIEFING-INTERVIEW.md"));
}

Briefing::Answers parseFile(const QString& path)
{
    return Briefing::parse(ProjectFile::readText(path).text);
}

// Collects the answers while the lines of a briefing file are walked.
class AnswerCollector {
public:
    void start(const QString& id)
    {
        // Finishes the previous section first, so a marker without a heading above it still
        // separates two answers.
        close();
        current = id;
    }
    void close()
    {
        if (current) {
            // Inner line breaks survive; only the blank space around the answer goes. Empty and
            // placeholder sections are not inserted, which leaves the id absent and lets load()
            // fill it from the profile. If an id occurs twice, the later non-empty text wins.
            const QString answer = buffer.join(QLatin1Char('\n')).trimmed();
            if (!answer.isEmpty() && !answer.startsWith(QLatin1String("(keine Angabe")))
                answers.insert(*current, answer);
        }
        current.reset();
        buffer.clear();
    }
    void add(const QString& line)
    {
        // Lines before the first marker and after the end marker belong to no section and are
        // dropped.
        if (current)
            buffer.append(line);
    }

    Briefing::Answers answers;

private:
    std::optional<QString> current;
    QStringList buffer;
};
}

QList<Briefing::Question> Briefing::questions(ProjectKind kind)
{
    return ProjectKinds::isWeb(kind) ? webQuestions(kind) : softwareQuestions();
}

QList<Briefing::Question> Briefing::missing(ProjectKind kind, const Answers& answers)
{
    QList<Question> out;
    for (const auto& question : questions(kind))
        if (question.required && !Text::nonEmpty(answers.value(question.id)))
            out.append(question);
    return out;
}

QString Briefing::markdown(const Project& project, const Answers& answers)
{
    const ProjectKind kind = project.effectiveKind();
    QString out = QStringLiteral("# Briefing: ") + project.name + QStringLiteral("\n\n- Art: ") + ProjectKinds::label(kind)
                  + QStringLiteral("\n- Ziel: ") + project.goal + QLatin1Char('\n');
    for (const auto& question : questions(kind)) {
        const QString answer = Text::nonEmpty(answers.value(question.id)).value_or(kPlaceholder);
        // parse() relies on this layout: the marker stands alone on the line right below the
        // heading, as in "## Wie soll es wirken?", "<!-- stil -->", then the answer.
        out += QStringLiteral("\n## ") + question.title + QStringLiteral("\n<!-- ") + question.id + QStringLiteral(" -->\n")
               + answer + QLatin1Char('\n');
    }
    out += QLatin1Char('\n') + kEndMarker + QLatin1Char('\n');
    return out;
}

bool Briefing::isForeign(const QString& folder)
{
    const auto file = ProjectFile::readText(briefingPath(folder));
    switch (file.state) {
    case ProjectFile::State::missing: return false;
    // An unreadable file counts as foreign, so save() turns to the interview file instead of
    // overwriting content it could not inspect.
    case ProjectFile::State::unreadable: return true;
    case ProjectFile::State::readable: return !file.text.contains(kEndMarker);
    }
    return true;
}

void Briefing::save(const Project& project, const Answers& answers)
{
    // Chosen before writing: a BRIEFING.md without the end marker stays untouched.
    const QString path = isForeign(project.path) ? interviewPath(project.path) : briefingPath(project.path);
    QString why;
    if (!ProjectFile::writeText(project.path, path, markdown(project, answers), &why))
        throw NubrikError(QStringLiteral("Briefing"), 1, QStringLiteral("Das Briefing wurde nicht gespeichert. ") + why);
    // The file above holds the full answers; the profile gets them cut to the table's limits. A
    // blank answer leaves the profile value as it was, so clearing a text in the questionnaire
    // does not clear the profile.
    Project updated = project;
    for (const auto& profile : kProfileAnswers)
        if (const auto answer = Text::nonEmpty(answers.value(QLatin1String(profile.id))))
            updated.*profile.field = Text::clip(*answer, profile.limit);
    ProjectStore::shared().updateProject(updated);
    // Uses `updated`, so the Steckbrief matches the profile just handed to the store. If this step
    // throws, the briefing file and the project update are already done.
    if (!AgentContext::writeBrief(updated, &why))
        throw NubrikError(QStringLiteral("Briefing"), 2, QStringLiteral("Der Steckbrief in CLAUDE.md wurde nicht geschrieben. ") + why);
}

Briefing::Answers Briefing::parse(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    AnswerCollector collector;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Comments with unknown inner text fall through to add() and stay part of the answer.
        if (const auto inner = markerText(line); inner && (knownIds().contains(*inner) || *inner == QLatin1String("ende"))) {
            if (*inner == QLatin1String("ende"))
                collector.close();
            else
                collector.start(*inner);
        } else if (line.startsWith(QLatin1String("## ")) && i + 1 < lines.size() && isSectionMarker(lines[i + 1])) {
            // Ends the previous answer before the generated heading, which would otherwise be
            // appended to it. A "## " line inside an answer has no marker below it and is kept.
            collector.close();
        } else {
            collector.add(line);
        }
    }
    collector.close();
    return collector.answers;
}

Briefing::Answers Briefing::load(const Project& project)
{
    Answers answers = isForeign(project.path) ? parseFile(interviewPath(project.path)) : parseFile(briefingPath(project.path));
    for (const auto& profile : kProfileAnswers) {
        const QString id = QLatin1String(profile.id);
        const auto& value = project.*profile.field;
        // The file takes precedence because its text is not shortened. Profile values are added
        // even if the current catalogue lacks their question, such as "fertig" in a web project;
        // markdown() then leaves them out.
        if (!answers.contains(id) && value && Text::nonEmpty(*value))
            answers.insert(id, *value);
    }
    return answers;
}
