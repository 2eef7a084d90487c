/*
 * Turns a funnel configuration into a list of gaps and a percentage. Both gaps() and score() fetch
 * the active depth questions and pass them to unsortedGaps(), which tests the answers for being
 * missing, too short or vague. gaps() then orders the result, while score() only adds up weights,
 * for which order does not matter. The wording of a hint is part of the logic: weight() reads its
 * first word to tell a missing answer from a weak one.
 */
#include "BriefCheck.h"
#include "core/Text.h"
#include "funnel/assist/FunnelDepth.h"
#include "projects/FunnelConfig.h"

#include <QStringMatcher>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {
using Gap = BriefCheck::Gap;

// Depth questions listed here lead to step 4; other depth questions lead to step 3.
const QSet<QString> kProofIds{"belege", "einwaende", "fragen", "nichtfuer", "person", "knapp", "ton", "quelle"};
// Mixes ids of fixed gaps with ids of depth questions, since sortGroup() sees both kinds alike.
const QSet<QString> kCentralIds{"audience", "outcome", "kontakt", "problem", "ablauf", "anders"};

bool filled(const QString& text)
{
    return Text::nonEmpty(text).has_value();
}

// The hint for a filled text that passed its length test: the first stock phrase, unless
// the text is long enough to carry it. The length is looked at first, as it is far cheaper.
std::optional<QString> vagueHint(const QString& text, const QString& question)
{
    // A text of 24 words is still searched for stock phrases, one of 25 is not.
    if (BriefCheck::wordCount(text) > 24)
        return std::nullopt;
    const QStringList found = BriefCheck::vagueWords(text);
    if (found.isEmpty())
        return std::nullopt;
    // Names only the first match in table order, so an answer yields at most one gap however many
    // phrases it holds.
    return QStringLiteral("„%1“ sagt wenig: %2 – werde konkret").arg(found.first(), question);
}

// The gap of one answer: missing ("Würde helfen"), too short, or vague.
std::optional<QString> answerHint(const QString& text, const QString& question, int minimumWords)
{
    if (!filled(text))
        return QStringLiteral("Würde helfen: ") + question;
    if (BriefCheck::wordCount(text) < minimumWords)
        return QStringLiteral("Zu knapp: ") + question;
    return vagueHint(text, question);
}

std::optional<Gap> offerGap(const QString& offer)
{
    const QString question = QStringLiteral("Was bietest du an?");
    // Caught before answerHint(), which would report an empty offer as a mere "Würde helfen" that
    // does not block. Past this point only "too short" or "vague" can come back.
    if (!filled(offer))
        return Gap{"offer", QStringLiteral("Fehlt: ") + question, 3, true};
    const auto hint = answerHint(offer, question, 8);
    return hint ? std::optional(Gap{"offer", *hint, 3, false}) : std::nullopt;
}

QString contactField(const FunnelConfig::Content& content)
{
    if (content.ctaChannel == QLatin1String("whatsapp"))
        return content.whatsappNumber;
    if (content.ctaChannel == QLatin1String("email"))
        return content.email;
    if (content.ctaChannel == QLatin1String("calendar"))
        return content.calendarUrl;
    // With any other channel there is no field to check, and the empty result makes unsortedGaps()
    // report the contact as missing.
    return {};
}

QString depthEntry(const FunnelConfig& config, const QString& key)
{
    // A configuration without depth answers reads like one whose answers are all empty.
    return config.depth ? config.depth->value(key) : QString();
}

int sortGroup(const Gap& gap)
{
    if (gap.blocking)
        return 0;
    // The whole `||` expression is the condition: a central id or one starting with "t." gives
    // group 1, any other gives 2.
    return kCentralIds.contains(gap.id) || gap.id.startsWith(QLatin1String("t.")) ? 1 : 2;
}

QList<Gap> unsortedGaps(const FunnelConfig& config, const QList<DepthQuestion>& questions)
{
    QList<Gap> out;
    // Turns a hint into a non-blocking gap and ignores an absent one, so the checks below can pass
    // their result on unconditionally.
    const auto add = [&](const QString& id, int step, const std::optional<QString>& hint) {
        if (hint)
            out.append({id, *hint, step, false});
    };
    if (const auto gap = offerGap(config.content.offer))
        out.append(*gap);
    const bool biolink = config.funnelType() == FunnelType::biolink;
    // For a biolink one word is enough and the outcome is not asked for; otherwise the audience
    // needs six words.
    add("audience", 3, answerHint(config.content.audience, QStringLiteral("Für wen ist es?"), biolink ? 1 : 6));
    if (!biolink)
        add("outcome", 3, answerHint(config.content.outcome, QStringLiteral("Was ist danach besser?"), 5));
    // Questions laid out with three or more lines expect at least eight words, shorter ones two.
    for (const DepthQuestion& question : questions)
        add(question.id, kProofIds.contains(question.id) ? 4 : 3,
            answerHint(depthEntry(config, question.id), question.title, question.lines >= 3 ? 8 : 2));
    if (!filled(contactField(config.content)))
        add("kontakt", 3, QStringLiteral("Würde sehr helfen: wohin sich Interessenten melden"));
    // Either a portrait file or an answer under "material" closes this gap.
    if (!filled(config.brand.portraitFile.value_or(QString())) && !filled(depthEntry(config, "material")))
        add("fotos", 5, QStringLiteral("Würde helfen: echte Fotos"));
    // Asked only while the palette is "auto"; an answer under "richtung" or "wirkung" also settles
    // it.
    if (config.brand.paletteId == QLatin1String("auto") && !filled(depthEntry(config, "richtung"))
        && !filled(depthEntry(config, "wirkung")))
        add("wirkung", 5, QStringLiteral("Würde helfen: wie es wirken soll"));
    return out;
}

QList<Gap> sorted(QList<Gap> gaps)
{
    // The sort must be stable: gaps of one group compare equal and keep the order in which they
    // were generated.
    std::stable_sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) { return sortGroup(a) < sortGroup(b); });
    return gaps;
}

double weight(const Gap& gap)
{
    if (gap.blocking)
        return 2.0;
    // Matches both "Würde helfen" and "Würde sehr helfen", so rewording those hints changes the
    // score. A missing answer weighs 0.8, a short or vague one 0.5.
    return gap.text.startsWith(u"Würde") ? 0.8 : 0.5;
}
}

const QStringList& BriefCheck::vague()
{
    // Entries must be lower case, because vagueWords() searches lower-cased text and matches
    // case-sensitively. Both "level" forms are needed, as neither contains the other.
    static const QStringList phrases{"maßgeschneidert", "ganzheitlich",        "innovativ", "nächstes level",
                                     "nächste level",   "hochwertig",          "professionell",
                                     "individuelle lösung", "rundum",          "qualität",  "jeder",
                                     "alle menschen",   "leidenschaft",        "erfolgreich"};
    return phrases;
}

int BriefCheck::wordCount(const QString& text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool separator = c == u' ' || c == u'\n';
        // Counts a word at its first character, so runs of blanks add nothing: "a  b" gives 2, and
        // an empty text 0.
        if (!separator && !inWord)
            ++words;
        inWord = !separator;
    }
    return words;
}

QStringList BriefCheck::vagueWords(const QString& text)
{
    // Runs on every keystroke for every answer: the phrases' search tables are made once.
    static const QList<QStringMatcher> matchers = [] {
        QList<QStringMatcher> out;
        for (const QString& phrase : vague())
            out.append(QStringMatcher(phrase));
        return out;
    }();
    const QString lower = text.toLower();
    QStringList found;
    // Finds phrases inside longer words too: "jederzeit" counts as "jeder".
    for (const QStringMatcher& matcher : matchers)
        if (matcher.indexIn(lower) >= 0)
            found.append(matcher.pattern());
    return found;
}

QList<Gap> BriefCheck::gaps(const FunnelConfig& config)
{
    return sorted(unsortedGaps(config, FunnelDepth::active(config)));
}

int BriefCheck::score(const FunnelConfig& config)
{
    const QList<DepthQuestion> questions = FunnelDepth::active(config);
    double weights = 0;
    for (const Gap& gap : unsortedGaps(config, questions))
        weights += weight(gap);
    // The added 6 keeps the divisor above zero without any questions. With 6 questions, a missing
    // offer (2.0) and a missing audience (0.8) give 100 * (1 - 2.8 / 12), about 76.7, hence 76.
    const double raw = 100.0 * (1.0 - weights / double(questions.size() + 6));
    // The inner clamp bounds the value before it becomes an int; the outer one brings it to 0 to
    // 100. Fractions are cut off, so 99.9 shows as 99.
    return std::clamp(int(std::trunc(std::clamp(raw, -1.0, 101.0))), 0, 100);
}
