/*
 * Converts tasks and their dated notes to and from JSON, matches typed ids and adds notes. toJson
 * and fromJson mirror each other key by key, so a new field has to go into both or it is lost on
 * the next save and load. Enums travel as their raw values, and dates as text through IsoDate.
 */
#include "PipelineTask.h"
#include "core/IsoDate.h"
#include "core/JsonReader.h"
#include "core/UuidText.h"
#include "records/RecordJson.h"

#include <QJsonArray>

QJsonObject TaskComment::toJson() const
{
    return {{"date", IsoDate::format(date)}, {"stage", rawValue(stage)}, {"text", text}};
}

TaskComment TaskComment::fromJson(const QJsonObject& json)
{
    const JsonReader r(json, QStringLiteral("Notiz"));
    // The values fill the members by position, so this order must follow their declaration in
    // TaskComment: date, stage, text.
    return {r.date("date"), r.parsed("stage", fromRaw<Stage>), r.string("text")};
}

QString PipelineTask::shortId() const
{
    return UuidText::shortId(id);
}

bool PipelineTask::matchesId(const QString& given) const
{
    // The blank check is needed because any text starts with an empty one, so an empty id would
    // match every task. Both sides are lowered: "3F2A" finds an id starting "3f2a". The given text
    // is not trimmed for the comparison, so a leading space prevents a match.
    return !given.trimmed().isEmpty() && UuidText::lower(id).startsWith(given.toLower());
}

void PipelineTask::addComment(const QString& text)
{
    const TaskComment note{QDateTime::currentDateTimeUtc(), stage, text};
    // The list may not exist yet, in which case the note becomes its first entry. `updated` is
    // left as it is.
    if (comments)
        comments->append(note);
    else
        comments = QList<TaskComment>{note};
}

QJsonObject PipelineTask::toJson() const
{
    QJsonObject json{{"id", UuidText::upper(id)},
                     {"projectID", UuidText::upper(projectID)},
                     {"title", title},
                     {"details", details},
                     {"stage", rawValue(stage)},
                     {"useWorktree", useWorktree},
                     {"feedback", QJsonArray::fromStringList(feedback)},
                     {"created", IsoDate::format(created)},
                     {"updated", IsoDate::format(updated)}};
    RecordJson::put(json, "sessionID", sessionID);
    RecordJson::put(json, "permissionMode", permissionMode);
    RecordJson::put(json, "result", result);
    RecordJson::put(json, "agent", agent);
    RecordJson::put(json, "agentOverride", agentOverride);
    RecordJson::put(json, "step", step);
    // Keeps a missing list apart from an empty one: without a list the key is left out, while an
    // empty list is written as an empty array.
    if (comments) {
        QJsonArray list;
        for (const auto& comment : *comments)
            list.append(comment.toJson());
        json.insert("comments", list);
    }
    return json;
}

PipelineTask PipelineTask::fromJson(const QJsonObject& json)
{
    const JsonReader r(json, QStringLiteral("Aufgabe"));
    // Starts with a random id and the current time as defaults; the stored id and dates replace
    // them below.
    PipelineTask t;
    t.id = r.uuid("id");
    t.projectID = r.uuid("projectID");
    t.title = r.string("title");
    t.details = r.string("details");
    t.stage = r.parsed("stage", fromRaw<Stage>);
    t.sessionID = r.optString("sessionID");
    t.useWorktree = r.boolean("useWorktree");
    t.permissionMode = r.optString("permissionMode");
    t.result = r.optString("result");
    t.feedback = r.strings("feedback");
    t.comments = r.optObjects("comments", TaskComment::fromJson);
    t.agent = r.optParsed("agent", fromRaw<Agent>);
    t.agentOverride = r.optParsed("agentOverride", fromRaw<Agent>);
    t.step = r.optParsed("step", fromRaw<BuildStep>);
    t.created = r.date("created");
    t.updated = r.date("updated");
    return t;
}
