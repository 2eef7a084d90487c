/*
 * Converts a project to and from JSON and works out its kind when none is stored. Both directions
 * use the same keys, so a field added to one must be added to the other. Settings that may be
 * absent stay optional in both, which keeps "not set" distinct from a stored false.
 */
#include "Project.h"
#include "core/IsoDate.h"
#include "core/JsonReader.h"
#include "core/UuidText.h"
#include "records/RecordJson.h"

ProjectKind Project::effectiveKind() const
{
    // Without a stored kind the guess looks at the disk on each call, so the answer can change
    // when files appear in the folder or the goal is edited.
    return kind ? *kind : ProjectKinds::guess(path, goal);
}

QJsonObject Project::toJson() const
{
    QJsonObject json{{"id", UuidText::upper(id)}, {"name", name}, {"path", path}, {"goal", goal},
                     {"created", IsoDate::format(created)}};
    RecordJson::put(json, "archived", archived);
    RecordJson::put(json, "autopilot", autopilot);
    RecordJson::put(json, "skipDrafts", skipDrafts);
    RecordJson::put(json, "saver", saver);
    RecordJson::put(json, "kind", kind);
    RecordJson::put(json, "audience", audience);
    RecordJson::put(json, "offer", offer);
    RecordJson::put(json, "doneWhen", doneWhen);
    RecordJson::put(json, "trust", trust);
    RecordJson::put(json, "agent", agent);
    return json;
}

Project Project::fromJson(const QJsonObject& json)
{
    const JsonReader r(json, QStringLiteral("Projekt"));
    Project p;
    p.id = r.uuid("id");
    p.name = r.string("name");
    p.path = r.string("path");
    p.goal = r.string("goal");
    p.archived = r.optBoolean("archived");
    p.autopilot = r.optBoolean("autopilot");
    p.skipDrafts = r.optBoolean("skipDrafts");
    p.saver = r.optBoolean("saver");
    p.kind = r.optParsed("kind", fromRaw<ProjectKind>);
    p.audience = r.optString("audience");
    p.offer = r.optString("offer");
    p.doneWhen = r.optString("doneWhen");
    p.trust = r.optParsed("trust", fromRaw<TrustLevel>);
    p.created = r.date("created");
    p.agent = r.optParsed("agent", fromRaw<Agent>);
    return p;
}
