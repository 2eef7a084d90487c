/*
 * Decodes one session review from JSON and words its check summary. fromJson parses the root
 * object and hands each nested object to its own helper, all reading through JsonReader with the
 * same context text.
 */
#include "AgentReview.h"
#include "core/JsonReader.h"

namespace {
const QString kContext = QStringLiteral("karvex");

AgentReview::Totals totalsFrom(const QJsonObject& object)
{
    const JsonReader json(object, kContext);
    // Filled by position, so the order must follow the fields of Totals; two swapped counts would
    // still compile.
    return {json.optInteger("calls"),        json.optInteger("errors"),       json.optInteger("retries"),
            json.optNumber("costUsd"),       json.optInteger("filesTouched"), json.optInteger("filesCreated"),
            json.optInteger("commits")};
}

AgentReview::Verification verificationFrom(const QJsonObject& object)
{
    const JsonReader json(object, kContext);
    // Also by position: editsAfterLast comes before edits, and both are plain integers.
    return {json.integer("runs"),          json.integer("failed"), json.optBoolean("lastPassed"),
            json.optString("lastVerb"),    json.integer("editsAfterLast"), json.integer("edits")};
}

AgentReview::Flag flagFrom(const QJsonObject& object)
{
    const JsonReader json(object, kContext);
    return {json.string("code"), json.string("severity"), json.string("message"), json.optStrings("files")};
}
}

AgentReview AgentReview::fromJson(const QByteArray& bytes)
{
    const JsonReader json(JsonReader::parseObject(bytes, kContext), kContext);
    AgentReview review;
    review.id = json.optString("id");
    review.verdict = json.string("verdict");
    review.outcome = json.optString("outcome");
    review.durationMs = json.optNumber("durationMs");
    review.totals = totalsFrom(json.child("totals"));
    review.verification = verificationFrom(json.child("verification"));
    review.blindEdits = json.strings("blindEdits");
    review.flags = json.objects("flags", flagFrom);
    return review;
}

QString AgentReview::checkLine() const
{
    const QString changes = QStringLiteral(" · %1 Änderungen").arg(verification.edits);
    if (verification.runs == 0)
        return QStringLiteral("Keine Tests/Checks gelaufen") + changes;
    // An unknown result counts as failed: 3 runs without lastPassed or lastVerb and 5 edits read
    // "3 Checks, letzter FEHLGESCHLAGEN (?) · 5 Änderungen".
    const QString last = verification.lastPassed.value_or(false) ? QStringLiteral("bestanden")
                                                                  : QStringLiteral("FEHLGESCHLAGEN");
    // One arg call fills all three places in a single pass, so a "%1" inside lastVerb would stay
    // as it is.
    return QStringLiteral("%1 Checks, letzter %2 (%3)")
               .arg(QString::number(verification.runs), last, verification.lastVerb.value_or(QStringLiteral("?")))
           + changes;
}

size_t qHash(const AgentReview::Flag& flag, size_t seed)
{
    // Whether files is present is hashed separately, because a missing list and an empty one
    // compare unequal but give the same value_or result.
    return qHashMulti(seed, flag.code, flag.severity, flag.message, flag.files.value_or(QStringList()),
                      flag.files.has_value());
}
