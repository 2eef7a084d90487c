/*
 * Feeds fixed German texts and hand-built replies to the funnel code and reports what comes back
 * through SelfTest::check. The interview group builds one "auto" fixture and hands it on, or
 * variants of it, from check to check. Where a parser is tested, a usable reply usually stands
 * beside one it must turn down, so a drift to either side shows. Two groups work on process-wide
 * objects, the shared draft and the shared lessons, and put the earlier contents back at their
 * end. A NubrikError from writing or reading becomes an empty or false result, so the check fails
 * and the run goes on.
 */
#include "FunnelBriefChecks.h"
#include "SampleFunnel.h"
#include "SelfTest.h"
#include "agents/OneShot.h"
#include "core/NubrikError.h"
#include "funnel/assist/BriefCheck.h"
#include "projects/Critic.h"
#include "funnel/assist/DesignDrafts.h"
#include "funnel/assist/FontFetch.h"
#include "funnel/assist/FormService.h"
#include "funnel/assist/FunnelDepth.h"
#include "funnel/assist/HookIdeas.h"
#include "projects/Lessons.h"
#include "funnel/assist/QuestionFit.h"
#include "projects/Visitors.h"
#include "funnel/model/BusinessProfile.h"
#include "funnel/model/FunnelBriefing.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelType.h"
#include "funnel/model/FunnelWriter.h"
#include "funnel/model/Prefill.h"
#include "records/Project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {
// Reserved example names: nothing is ever sent to them.
const QString kTestSite = QStringLiteral("https://radwerk.example");
// A second host beside kTestSite: its link must be dropped from a page of the first, and it is
// refused as a Brevo address but accepted as a custom one.
const QString kForeignSite = QStringLiteral("https://fremd.example");
const QString kMail = QStringLiteral("rad@radwerk.example");
// Start of the addresses in the sample stylesheet; checkFonts adds the file name on both sides of
// its comparison.
const QString kFontFiles = QStringLiteral("https://fonts.gstatic.com/s/a/v1/");
// Put under every question by fullFixture. The strength check needs a score of at least 76 from
// it, so a shorter or vaguer sentence can fail that check.
const QString kFullAnswer = QStringLiteral("Am Dienstag um acht treffen wir uns zu dritt im Garten und schreiben zwanzig Minuten lang");

using Depth = QMap<QString, QString>;

// Serves as input and as expected value: interviewReadsBack compares with this map, and
// checkBriefingOfAuto looks for pieces of it in the briefing. The follow-up holds a line break on
// purpose, so the round trip covers text of two lines.
Depth interviewAnswers()
{
    return {{QStringLiteral("problem"), QStringLiteral("Sonntagabend zieht sich alles zusammen")},
            {QStringLiteral("richtung"), QStringLiteral("ruhe")},
            {QStringLiteral("nachfragen"), QStringLiteral("Frage: Wie viele?\nAntwort: acht")}};
}

// The sample freebie funnel with palette "auto", for which no colour file is expected, and with an
// interview that leaves questions such as "ablauf" unanswered; checkGaps depends on that one
// staying open.
FunnelConfig autoFixture(const QString& folder)
{
    FunnelConfig config = SelfTest::sampleFunnel(folder, FunnelType::freebie);
    config.brand.paletteId = QStringLiteral("auto");
    config.brand.logo.mode = QStringLiteral("none");
    config.depth = interviewAnswers();
    return config;
}

// Replaces the interview instead of adding to it: the map starts empty, so an entry such as
// "richtung" survives only if it is itself a question id, and then with the long answer.
FunnelConfig fullFixture(const FunnelConfig& fixture)
{
    FunnelConfig full = fixture;
    Depth answers;
    for (const DepthQuestion& question : FunnelDepth::all(FunnelType::freebie))
        answers.insert(question.id, kFullAnswer);
    full.depth = answers;
    return full;
}

// True for a blocking gap and for a mere hint alike; blockingIds tells the two apart.
bool hasGap(const FunnelConfig& config, const QString& id)
{
    const QList<BriefCheck::Gap> gaps = BriefCheck::gaps(config);
    return std::any_of(gaps.cbegin(), gaps.cend(), [&](const BriefCheck::Gap& gap) { return gap.id == id; });
}

// Keeps order and repeats, so comparing with a list of one id also proves that nothing else
// blocks.
QStringList blockingIds(const FunnelConfig& config)
{
    QStringList ids;
    for (const BriefCheck::Gap& gap : BriefCheck::gaps(config))
        if (gap.blocking)
            ids.append(gap.id);
    return ids;
}

// For comparisons in which order and repeats must not count.
QSet<QString> setOf(const QStringList& list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

// Only a NubrikError becomes "nothing"; another exception still reaches the caller.
std::optional<FunnelWriter::Result> tryWrite(const FunnelConfig& config)
{
    try {
        return FunnelWriter::write(config, false, false);
    } catch (const NubrikError&) {
        return std::nullopt;
    }
}

// Empty when the file is missing or cannot be opened. A "does not contain" test would pass on
// that, so it needs a "contains" test beside it, as in checkBriefingOfAuto.
QString briefingText(const QString& folder)
{
    QFile file(folder + QStringLiteral("/BRIEFING.md"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Compares the whole interview, so a lost, changed or additional entry gives false, and so does a
// file without an interview.
bool interviewReadsBack(const QString& folder)
{
    try {
        return FunnelWriter::read(folder).depth == interviewAnswers();
    } catch (const NubrikError&) {
        return false;
    }
}

// The order matters: empty the folder, write, then look at the files and read them back. The later
// two checks use what the one write left on disk.
void checkBriefingOfAuto(const QString& folder, const FunnelConfig& fixture)
{
    // Deletes the folder with all its contents, so it must be one that belongs to the checks.
    // Without this a "brand/tokens.css" from an earlier run would fail the check below.
    QDir(folder).removeRecursively();
    const std::optional<FunnelWriter::Result> result = tryWrite(fixture);
    const QString briefing = briefingText(folder);
    // The result is tested first because a refused write leaves nothing to dereference. The files
    // written must be exactly the planned ones, in whatever order.
    SelfTest::check(result && setOf(result->written) == setOf(FunnelWriter::plannedFiles(fixture))
                        && !QFileInfo::exists(folder + QStringLiteral("/brand/tokens.css")),
                    QStringLiteral("Stil „auto“: keine Farbvorlage im Projekt"));
    // The answer "ruhe" has to appear under its display name „Stille“, and no primary colour may
    // be listed, since the agent is to develop the palette.
    SelfTest::check(briefing.contains(QLatin1String("Sonntagabend zieht")) && briefing.contains(QLatin1String("Antwort: acht"))
                        && briefing.contains(QStringLiteral("Stilrichtung „Stille“")) && !briefing.contains(QLatin1String("Primär #")),
                    QStringLiteral("Briefing enthält Interview, Nachfragen und Stilrichtung"));
    SelfTest::check(interviewReadsBack(folder), QStringLiteral("Interview lässt sich wieder öffnen"));
}

void checkGaps(const FunnelConfig& fixture)
{
    // The two halves together show that the open question "ablauf" is reported but does not block.
    SelfTest::check(blockingIds(fixture).isEmpty() && hasGap(fixture, QStringLiteral("ablauf")),
                    QStringLiteral("nur Hinweise: mit Angebot lässt sich immer bauen"));

    FunnelConfig noOffer = fixture;
    noOffer.content.offer.clear();
    SelfTest::check(blockingIds(noOffer) == QStringList{QStringLiteral("offer")}, QStringLiteral("einzige Pflicht ist das Angebot"));

    FunnelConfig own = fixture;
    // Three special kinds of key: "aus.<id>" switches a question off, while "frage.1" and
    // "antwort.1" form a question of the user's own. The briefing must show that pair as "Welche
    // Radmarken?" with "Alle" on the next line, and lose both the gap and the text of "ablauf".
    if (own.depth) {
        own.depth->insert(QStringLiteral("aus.ablauf"), QStringLiteral("1"));
        own.depth->insert(QStringLiteral("frage.1"), QStringLiteral("Welche Radmarken?"));
        own.depth->insert(QStringLiteral("antwort.1"), QStringLiteral("Alle"));
    }
    const QString briefing = FunnelBriefing::briefing(own);
    SelfTest::check(!hasGap(own, QStringLiteral("ablauf")) && briefing.contains(QLatin1String("Welche Radmarken?\nAlle"))
                        && !briefing.contains(QLatin1String("Wie läuft es bei dir konkret ab?")),
                    QStringLiteral("abgewählte Fragen verschwinden, eigene kommen ins Briefing"));
}

// The second argument lists the known ids. Of "ablauf" and "quatsch" only the first is on it, so
// one question is switched off and the unknown id is dropped, while the newly proposed question is
// taken.
void checkQuestionFit()
{
    const QJsonObject reply{{QStringLiteral("unpassend"), QJsonArray{QStringLiteral("ablauf"), QStringLiteral("quatsch")}},
                            {QStringLiteral("fragen"),
                             QJsonArray{QJsonObject{{QStringLiteral("frage"), QStringLiteral("X?")}, {QStringLiteral("hinweis"), QStringLiteral("h")}}}}};
    const std::optional<QuestionFit::Result> fit = QuestionFit::parse(reply, {QStringLiteral("ablauf")});
    SelfTest::check(fit && fit->off == QStringList{QStringLiteral("ablauf")} && fit->add.size() == 1,
                    QStringLiteral("Anpassung nimmt nur bekannte Fragen"));
}

void checkStrength(const FunnelConfig& fixture)
{
    const FunnelConfig full = fullFixture(fixture);
    SelfTest::check(blockingIds(full).isEmpty() && BriefCheck::score(full) >= 76 && BriefCheck::score(fixture) < BriefCheck::score(full),
                    QStringLiteral("Briefing-Stärke steigt mit den Antworten"));
    // Overwrites one full answer with an empty phrase: a question can be answered and still be
    // reported as a gap.
    FunnelConfig vague = full;
    vague.depth->insert(QStringLiteral("anders"), QStringLiteral("Wir sind ganzheitlich"));
    SelfTest::check(hasGap(vague, QStringLiteral("anders")), QStringLiteral("leere Wörter werden gemeldet"));
}

// Bytes that are no JSON object turn into an empty object here, so the answer then depends on what
// FunnelConfig::fromJson makes of an empty one.
bool decodes(const QByteArray& json)
{
    try {
        FunnelConfig::fromJson(QJsonDocument::fromJson(json).object());
        return true;
    } catch (const NubrikError&) {
        return false;
    }
}

// The plain sample gets no interview, unlike autoFixture, and so stands for an older file: its
// JSON is expected without a "depth" key, and reading such JSON must not throw.
void checkOlderFiles(const QString& folder)
{
    const QByteArray first = FunnelWriter::configJSON(SelfTest::sampleFunnel(folder, FunnelType::webinar), false);
    const QByteArray second = FunnelWriter::configJSON(SelfTest::sampleFunnel(folder, FunnelType::webinar), false);
    const QJsonDocument document = QJsonDocument::fromJson(first);
    SelfTest::check((!document.isObject() || !document.object().contains(QLatin1String("depth"))) && decodes(second),
                    QStringLiteral("ältere Dateien ohne Interview bleiben lesbar"));
}

// The comment before each rule names its character set. Both rules are alike but for that and the
// file name, so keeping "y.woff2" and dropping "x.woff2" shows that the comment decides.
void checkFonts()
{
    const QString rule = QStringLiteral("@font-face { src: url(%1%2); }");
    const QString css = QStringList{QStringLiteral("/* cyrillic */"), rule.arg(kFontFiles, QStringLiteral("x.woff2")),
                                    QStringLiteral("/* latin */"), rule.arg(kFontFiles, QStringLiteral("y.woff2"))}
                            .join(QLatin1Char('\n'));
    QStringList urls;
    for (const FontFetch::Face& face : FontFetch::parse(css))
        urls.append(face.url);
    SelfTest::check(urls == QStringList{kFontFiles + QStringLiteral("y.woff2")}, QStringLiteral("Schriften: nur lateinischer Teil"));
}

// One six among five eights must be enough for rework, although the average is still 46 / 6, about
// 7.7. The words before the JSON test that OneShot::object finds the object inside prose. A reply
// with empty grades must give no verdict at all, which differs from a bad one.
void checkCritic()
{
    const QJsonObject grades{{QStringLiteral("klarheit"), 8}, {QStringLiteral("texte"), 8}, {QStringLiteral("gestaltung"), 6},
                             {QStringLiteral("handy"), 8},    {QStringLiteral("vertrauen"), 8}, {QStringLiteral("handlung"), 8}};
    const QJsonObject reply{{QStringLiteral("noten"), grades}, {QStringLiteral("verwechselbar"), false},
                            {QStringLiteral("maengel"), QJsonArray{QStringLiteral("x")}}};
    const QString text = QStringLiteral("Hier:\n") + QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    const std::optional<Critic::Verdict> verdict = Critic::parse(OneShot::object(text));
    SelfTest::check(verdict && verdict->bad() && !Critic::parse(QJsonObject{{QStringLiteral("noten"), QJsonObject()}}),
                    QStringLiteral("Kritiker: schwache Note löst Nacharbeit aus, kaputte Antwort nicht"));
}

QStringList absolute(const QList<QUrl>& urls)
{
    QStringList texts;
    for (const QUrl& url : urls)
        texts.append(url.toString());
    return texts;
}

// Script code must vanish, entities must be decoded, and heading and paragraph must land on
// separate lines. Of the two links the relative one is resolved against the page's address and the
// one to the foreign host is left out.
void checkWebsiteText()
{
    const QString html = QStringLiteral("<script>x()</script><h1>Rad &amp; Tat</h1><p>69&nbsp;&euro;</p><a href='/impressum'>I</a>"
                                        "<a href='%1/kontakt'>K</a>")
                             .arg(kForeignSite);
    const QString text = Prefill::text(html);
    SelfTest::check(text.contains(QStringLiteral("Rad & Tat\n69 €")) && !text.contains(QLatin1String("x()"))
                        && absolute(Prefill::links(html, QUrl(kTestSite + QLatin1Char('/'))))
                               == QStringList{kTestSite + QStringLiteral("/impressum")},
                    QStringLiteral("Webseite wird sauber gelesen, nur eigene Unterseiten"));
    // A bare host name gets "https" added. A sentence is no address even though it ends in a dot,
    // and neither is a "file:" address.
    const std::optional<QUrl> bare = Prefill::url(QStringLiteral("radwerk.example"));
    SelfTest::check(bare && bare->scheme() == QLatin1String("https") && !Prefill::url(QStringLiteral("Ich repariere Räder."))
                        && !Prefill::url(QStringLiteral("file:///etc/passwd")),
                    QStringLiteral("Adresse und Freitext werden unterschieden"));
}

void checkPrefillAndProfile()
{
    // This is the draft the whole process shares, so its contents are copied first and set again
    // at the end of the function.
    FunnelDraft& draft = FunnelDraft::shared();
    const FunnelConfig remembered = draft.config();
    FunnelConfig mine = FunnelDraft::fresh();
    mine.content.offer = QStringLiteral("meins");
    draft.setConfig(mine);
    const Prefill::Answers answers{{QStringLiteral("offer"), QStringLiteral("fremd")}, {QStringLiteral("audience"), QStringLiteral("Pendler")},
                                   {QStringLiteral("problem"), QStringLiteral("quietscht")}, {QStringLiteral("quatsch"), QStringLiteral("x")},
                                   {QStringLiteral("email"), kMail}};
    // Five answers, three taken: "offer" is already filled and "quatsch" is unknown, which leaves
    // audience, problem and email. The problem lands in the interview, and the email also sets the
    // contact channel without being counted twice.
    const int taken = Prefill::apply(answers, draft);
    const FunnelConfig& after = draft.config();
    SelfTest::check(taken == 3 && after.content.offer == QLatin1String("meins") && after.depth
                        && after.depth->value(QStringLiteral("problem")) == QLatin1String("quietscht")
                        && !after.depth->contains(QStringLiteral("quatsch")) && after.content.ctaChannel == QLatin1String("email"),
                    QStringLiteral("Vorausfüllen ergänzt nur leere, bekannte Felder"));

    // The draft holds an audience by now, so its absence in the filled document shows that the
    // profile left it out, while the email came across.
    FunnelConfig document;
    BusinessProfile::fill(document, BusinessProfile::make(draft.config()));
    SelfTest::check(document.content.email == kMail && document.content.audience.isEmpty(),
                    QStringLiteral("Profil übernimmt Kontakt, aber kein Angebot"));
    // Comes last because the profile above is still made from the changed draft.
    draft.setConfig(remembered);
}

Project lessonsProject()
{
    Project project;
    project.name = QStringLiteral("L");
    project.path = QStringLiteral("/l");
    project.kind = ProjectKind::funnel;
    return project;
}

// Covers both ends of the learning: which messages count as the user's own, and which rules reach
// the agent. The shared rules are saved before they are replaced and set again once the block has
// been made.
void checkLessons()
{
    SelfTest::check(!Lessons::isAutomatic(QStringLiteral("Bitte kürzer")) && Lessons::isAutomatic(QStringLiteral("Unabhängige Kritik: x"))
                        && Lessons::isAutomatic(QStringLiteral("Automatische Qualitätsprüfung: x")),
                    QStringLiteral("Lernspeicher lernt nur von dir"));
    Lessons& lessons = Lessons::shared();
    const QList<Lessons::Rule> remembered = lessons.rules();
    lessons.setRules({});
    // The two rules differ in the flag after the text: the one with true counts as confirmed and
    // must be the only one in the block.
    lessons.setRules({Lessons::Rule{QUuid::createUuid(), QStringLiteral("Kurze Sätze"), false, {}},
                      Lessons::Rule{QUuid::createUuid(), QStringLiteral("Kein Schwarz"), true, {}}});
    const QString block = lessons.block(lessonsProject());
    SelfTest::check(block.contains(QLatin1String("Kein Schwarz")) && !block.contains(QLatin1String("Kurze Sätze")),
                    QStringLiteral("nur bestätigte Regeln gehen an den Agenten"));
    lessons.setRules(remembered);
}

// Brevo takes a subdomain of its own domain but no foreign host, Formspree's own host is refused
// over plain HTTP, and a custom service may lie on a foreign host as long as it uses HTTPS.
void checkFormAddresses()
{
    const QString brevo = FormServices::brevoDomain;
    const QString formspree = FormServices::formspreeHost;
    SelfTest::check(FormServices::valid(FormService::brevo, QStringLiteral("https://abc.%1/serve/XYZ").arg(brevo))
                        && !FormServices::valid(FormService::brevo, kForeignSite + QStringLiteral("/serve/x"))
                        && !FormServices::valid(FormService::formspree, QStringLiteral("http://%1/f/a").arg(formspree))
                        && FormServices::valid(FormService::custom, kForeignSite + QStringLiteral("/x")),
                    QStringLiteral("Versand: nur passende HTTPS-Adressen"));
}

// Builds the reply Visitors::parse expects, from pairs of a UTF-8 name and whether that visitor
// stays.
QJsonObject visitors(const QList<std::pair<const char*, bool>>& list)
{
    QJsonArray array;
    for (const auto& [name, stays] : list)
        array.append(QJsonObject{{QStringLiteral("name"), QString::fromUtf8(name)}, {QStringLiteral("bleibt"), stays}});
    return {{QStringLiteral("besucher"), array}};
}
}

// Makes twelve checks, which the header counts as 6 to 17; one more here shifts the numbers of all
// later groups. The fixture is built once and not changed, as the checks alter copies.
void FunnelBriefChecks::interview(const QString& root)
{
    const QString folder = root + QStringLiteral("/auto");
    const FunnelConfig fixture = autoFixture(folder);
    checkBriefingOfAuto(folder, fixture);
    checkGaps(fixture);
    checkQuestionFit();
    checkStrength(fixture);
    checkOlderFiles(folder);
    checkFonts();
    checkCritic();
}

void FunnelBriefChecks::prefill()
{
    checkWebsiteText();
    checkPrefillAndProfile();
}

// The second idea has an empty title and must be dropped, so one of two remains.
void FunnelBriefChecks::replies()
{
    const QJsonObject ideas{{QStringLiteral("ideen"),
                             QJsonArray{QJsonObject{{QStringLiteral("titel"), QStringLiteral("A")}, {QStringLiteral("winkel"), QStringLiteral("w")},
                                                    {QStringLiteral("unterzeile"), QStringLiteral("u")}},
                                        QJsonObject{{QStringLiteral("titel"), QString()}}}}};
    SelfTest::check(HookIdeas::parse(ideas).size() == 1, QStringLiteral("Einstiege werden gelesen"));

    // The prose and the code fence around the page must be cut off, and a reply without a page
    // gives nothing.
    const QString draft = QStringLiteral("Hier:\n```html\n<!doctype html><html><p>x</p></html>\n```");
    SelfTest::check(DesignDrafts::html(draft) == QStringLiteral("<!doctype html><html><p>x</p></html>")
                        && !DesignDrafts::html(QStringLiteral("nein")),
                    QStringLiteral("Entwürfe: nur vollständiges HTML"));

    // Two of three visitors leave, which must count as bad; an empty reply gives no voices instead
    // of a bad result.
    const std::optional<QList<Visitors::Voice>> voices = Visitors::parse(visitors({{"a", false}, {"b", false}, {"c", true}}));
    SelfTest::check(voices && Visitors::bad(*voices) && !Visitors::parse(QJsonObject()),
                    QStringLiteral("Testbesucher: zwei Absprünge lösen Nacharbeit aus"));
    checkLessons();
    checkFormAddresses();
}
