/*
 * Turns a review and its findings into the German texts, symbols and colours for display. The
 * functions keep no state: most depend on the review data passed in, while `boxState` asks the
 * Karvex store which stage a session is in. Values that match no known case still get a
 * presentation: a verdict falls back to the risky look, a severity to the info look and a
 * finding's code to the tool's own message.
 */
#include "ReviewPresentation.h"
#include "ui/Symbols.h"
#include "agents/Karvex.h"
#include "ui/Brand.h"

#include <QLocale>

namespace {
constexpr int kShownFiles = 5;
const QString kOutcomePrefix = QStringLiteral("outcome_");

// The first blank-separated word; only the blank separates words here.
QString countWord(const QString& message)
{
    // Skipping empty parts lets leading blanks through: "  3 edits" gives "3".
    const QStringList words = message.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}
}

ReviewPresentation::Look ReviewPresentation::verdict(const QString& verdict)
{
    if (verdict == QLatin1String("clean"))
        return {QStringLiteral("Sauber"), u"checkmark.seal"_symbol, Brand::lime};
    if (verdict == QLatin1String("check"))
        return {QStringLiteral("Prüfen"), u"exclamationmark.triangle"_symbol, Brand::amber};
    // The fallback is the most serious look, so an unknown or empty verdict does not pass for a
    // good one.
    return {QStringLiteral("Riskant"), u"xmark.octagon"_symbol, Brand::danger};
}

QString ReviewPresentation::tooltip(const AgentReview& review)
{
    QStringList messages;
    for (const AgentReview::Flag& flag : review.flags)
        messages << flag.message;
    const QString joined = messages.join(QLatin1Char('\n'));
    // Decided by the joined text rather than by the number of flags, so a lone flag with an empty
    // message also gets the fallback.
    return joined.isEmpty() ? QStringLiteral("karvex: nichts aufgefallen") : joined;
}

QString ReviewPresentation::german(const AgentReview::Flag& flag)
{
    const QString& code = flag.code;
    // Three of the sentences below open with this word, so they rely on the message starting with
    // its number: "4 edits" becomes "4 Änderungen …".
    const QString count = countWord(flag.message);
    if (code == QLatin1String("no_verification"))
        return count + QStringLiteral(" Änderungen, aber kein Test, Build oder Check gelaufen");
    if (code == QLatin1String("last_check_failed"))
        return QStringLiteral("Der letzte Check ist fehlgeschlagen");
    if (code == QLatin1String("edits_after_check"))
        return count + QStringLiteral(" Änderungen nach dem letzten Check");
    if (code == QLatin1String("blind_edits"))
        return count + QStringLiteral(" bestehende Dateien geändert, ohne sie vorher zu lesen");
    if (code == QLatin1String("retry_loop"))
        return QStringLiteral("Derselbe Aufruf wurde mehrfach wiederholt: ") + flag.message;
    if (code == QLatin1String("compacted"))
        return QStringLiteral("Kontext wurde komprimiert, frühe Details können fehlen");
    if (code == QLatin1String("truncated"))
        return QStringLiteral("Sitzung sehr lang, geprüft wurde nur der Anfang");
    // The rest of the code after the prefix becomes the ending, so "outcome_gave_up" reads
    // "Sitzung endete: gave up".
    if (code.startsWith(kOutcomePrefix))
        return QStringLiteral("Sitzung endete: ") + code.mid(kOutcomePrefix.size()).replace(QLatin1Char('_'), QLatin1Char(' '));
    // A code without a translation stays visible in the tool's own words.
    return flag.message;
}

ReviewPresentation::Look ReviewPresentation::severity(const QString& severity)
{
    if (severity == QLatin1String("risk"))
        return {{}, u"xmark.circle.fill"_symbol, Brand::danger};
    if (severity == QLatin1String("warn"))
        return {{}, u"exclamationmark.circle"_symbol, Brand::amber};
    return {{}, u"info.circle"_symbol, Brand::subtle};
}

std::optional<QString> ReviewPresentation::cost(const AgentReview& review)
{
    // Tests whether a cost is present, not its amount: a cost of zero still gives "$0.00".
    if (!review.totals.costUsd)
        return std::nullopt;
    // The C locale writes a decimal point and no group separators, so 1234.5 gives "$1234.50".
    return QLatin1Char('$') + QLocale::c().toString(*review.totals.costUsd, 'f', 2);
}

QStringList ReviewPresentation::shownFiles(const AgentReview::Flag& flag)
{
    // `mid` stops at the end of a shorter list: seven files give the first five, two give both.
    return flag.files.value_or(QStringList()).mid(0, kShownFiles);
}

ReviewPresentation::BoxState ReviewPresentation::boxState(const Karvex& karvex, const QString& sessionID)
{
    // Comes first so that a stored review stays readable after the tool is gone and while a new
    // run is under way. It also spares the disk check in `installed`.
    if (karvex.reviews().contains(sessionID))
        return BoxState::reviewed;
    if (!karvex.installed())
        return BoxState::unavailable;
    if (karvex.loading().contains(sessionID))
        return BoxState::loading;
    // Asked after loading, so an error still held from an earlier try does not hide a running one.
    if (karvex.errors().contains(sessionID))
        return BoxState::failed;
    return BoxState::notReviewed;
}

QString ReviewPresentation::unavailableText()
{
    return QStringLiteral("Die Prüfung ist optional und braucht das Zusatzprogramm karvex. Damit siehst du hier, was der "
                          "Agent in der Sitzung wirklich getan hat – Prüfungen, Kosten und Auffälligkeiten –, und kannst "
                          "sie im Browser abspielen. Den Pfad zu karvex trägst du unter Einstellungen ein.");
}
