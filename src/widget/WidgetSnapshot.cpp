/*
 * Builds the widget's rows and converts the whole snapshot to and from JSON. Writing and reading
 * name the same keys separately, so a key changed on one side must change on the other. Both row
 * lists pass through the same Row conversion.
 */
#include "WidgetSnapshot.h"
#include "core/JsonReader.h"
#include "core/UuidText.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace {
QJsonArray rowsJson(const QList<WidgetSnapshot::Row>& rows)
{
    QJsonArray out;
    for (const auto& row : rows)
        out.append(row.toJson());
    return out;
}
}

WidgetSnapshot::Row WidgetSnapshot::Row::forTask(const QString& title, const QString& projectName,
                                                 const QUuid& projectId)
{
    // The braces fill title, project and link in the order they are declared; all three are
    // strings, so the compiler would not notice a swap.
    return {title, projectName, QStringLiteral("nubrik2://project/") + UuidText::upper(projectId)};
}

WidgetSnapshot::Row WidgetSnapshot::Row::forRun(const QString& title, const QString& folder)
{
    // cleanPath() drops a trailing slash first: "/home/x/shop/" gives "shop", where fileName()
    // alone would give an empty name.
    return {title, QFileInfo(QDir::cleanPath(folder)).fileName(), QStringLiteral("nubrik2://runs")};
}

QJsonObject WidgetSnapshot::Row::toJson() const
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("project"), project}, {QStringLiteral("link"), link}};
}

WidgetSnapshot::Row WidgetSnapshot::Row::fromJson(const QJsonObject& json)
{
    const JsonReader read(json, QStringLiteral("widget.json"));
    return {read.string(QStringLiteral("title")), read.string(QStringLiteral("project")),
            read.string(QStringLiteral("link"))};
}

QJsonObject WidgetSnapshot::toJson() const
{
    QJsonObject json{
        {QStringLiteral("waiting"), waiting}, {QStringLiteral("running"), running},
        {QStringLiteral("rows"), rowsJson(rows)}, {QStringLiteral("runs"), rowsJson(runs)},
        {QStringLiteral("voice"), voice},
    };
    // A missing value leaves its key out instead of writing 0, so "unknown" and a real 0 stay
    // apart when the file is read again with optNumber().
    if (claude)
        json.insert(QStringLiteral("claude"), *claude);
    if (codex)
        json.insert(QStringLiteral("codex"), *codex);
    return json;
}

WidgetSnapshot WidgetSnapshot::fromJson(const QJsonObject& json)
{
    const JsonReader read(json, QStringLiteral("widget.json"));
    WidgetSnapshot snapshot;
    snapshot.waiting = read.integer(QStringLiteral("waiting"));
    snapshot.running = read.integer(QStringLiteral("running"));
    snapshot.rows = read.objects(QStringLiteral("rows"), Row::fromJson);
    snapshot.runs = read.objects(QStringLiteral("runs"), Row::fromJson);
    snapshot.claude = read.optNumber(QStringLiteral("claude"));
    snapshot.codex = read.optNumber(QStringLiteral("codex"));
    snapshot.voice = read.string(QStringLiteral("voice"));
    return snapshot;
}
