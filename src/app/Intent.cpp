/*
 * Translates command-line arguments into an Intent and carries the answer back as compact JSON.
 * Parsing is strict: an unknown name, an option the intent doesn't take or a missing value yields
 * the usage reply instead of a partial intent. Encode and decode must agree on the two keys
 * "status" and "text", since they may run in different processes.
 */
#include "Intent.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

const QString Intent::kFlag = QStringLiteral("--intent");
const QString Intent::kNotifyFlag = QStringLiteral("--benachrichtigen");

namespace {
const QMap<QString, Intent::Kind>& kinds()
{
    static const QMap<QString, Intent::Kind> names{
        {QStringLiteral("wartet"), Intent::Kind::waiting},   {QStringLiteral("idee"), Intent::Kind::idea},
        {QStringLiteral("eingang"), Intent::Kind::inbox},    {QStringLiteral("projekt"), Intent::Kind::project},
        {QStringLiteral("funnel"), Intent::Kind::funnel},    {QStringLiteral("projekte"), Intent::Kind::projects},
        {QStringLiteral("merken"), Intent::Kind::remember},
    };
    return names;
}

// Which options an intent takes; the project intent cannot do without its project.
bool takesText(Intent::Kind kind) { return kind == Intent::Kind::idea || kind == Intent::Kind::remember; }
bool takesProject(Intent::Kind kind) { return kind == Intent::Kind::idea || kind == Intent::Kind::project; }
}

bool Intent::isIntent(const QStringList& arguments)
{
    // The flag counts only in first place; anywhere else the arguments are no intent.
    return !arguments.isEmpty() && arguments.first() == kFlag;
}

Intent::Reply Intent::usage()
{
    return {Reply::usage, QStringLiteral("Aufruf: nubrik --intent wartet | eingang | funnel | projekte\n"
                                         "       nubrik --intent idee [--projekt <id>] [--text <text>]\n"
                                         "       nubrik --intent projekt --projekt <id>\n"
                                         "       nubrik --intent merken [--text <text>]\n"
                                         "Mit --benachrichtigen kommt die Antwort auch als Mitteilung.")};
}

std::variant<Intent, Intent::Reply> Intent::parse(const QStringList& arguments)
{
    // The size test must come before arguments[1] is read, as the flag may stand alone.
    if (!isIntent(arguments) || arguments.size() < 2 || !kinds().contains(arguments[1]))
        return usage();
    Intent intent;
    intent.kind = kinds().value(arguments[1]);
    // For "--intent idee --text Hallo" the loop starts at "--text", stores "Hallo" and skips past
    // it. A repeated option overwrites the earlier value.
    for (int i = 2; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        if (option == kNotifyFlag) {
            intent.notify = true;
            continue;
        }
        const bool text = option == QStringLiteral("--text") && takesText(intent.kind);
        const bool project = option == QStringLiteral("--projekt") && takesProject(intent.kind);
        // A value is taken as it stands, even if it begins with dashes; only its absence is an
        // error, so "--text" as the last argument gives the usage reply.
        if ((!text && !project) || i + 1 >= arguments.size())
            return usage();
        (text ? intent.text : intent.projectText) = arguments[++i];
    }
    // Tests for presence, not content: an empty project argument passes here.
    if (intent.kind == Kind::project && !intent.projectText)
        return usage();
    return intent;
}

QByteArray Intent::Reply::encode() const
{
    return QJsonDocument(QJsonObject{{QStringLiteral("status"), int(status)}, {QStringLiteral("text"), text}})
        .toJson(QJsonDocument::Compact);
}

std::optional<Intent::Reply> Intent::Reply::decode(const QByteArray& bytes)
{
    // Bytes that aren't JSON give an empty object, which the check below rejects.
    const QJsonObject json = QJsonDocument::fromJson(bytes).object();
    // The fallback -1 lies outside the range 0 to 2, so a missing or non-integer status is refused
    // and the cast to Status gets only known values.
    const int status = json.value(QStringLiteral("status")).toInt(-1);
    if (!json.value(QStringLiteral("text")).isString() || status < done || status > usage)
        return std::nullopt;
    return Reply{Status(status), json.value(QStringLiteral("text")).toString()};
}
