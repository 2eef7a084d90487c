/*
 * Keeps background runs on disk as pairs of files sharing a base name: a JSON record, replaced as
 * a whole through the serial writer, and a log with one JSON entry per line. The shared name is
 * the only link between them, so path() and newest() derive one from the other. Reading is
 * forgiving: a record that does not decode is left out, and a log that cannot be opened gives an
 * empty result.
 */
#include "RunRecords.h"

#include "agents/AgentStreamParser.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "core/NubrikError.h"
#include "core/SerialWriter.h"
#include "core/UuidText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

const QLatin1String kMetaSuffix{".meta.json"};
constexpr qint64 kLogBlock = 1 << 20;

void keepNewest(QList<BackgroundRunStep>& steps, int kept)
{
    if (steps.size() > kept)
        steps.remove(0, steps.size() - kept);
}

// Lines must come in log order: the first session id found is kept and later ones are ignored, and
// trimming drops steps from the front as the oldest.
void parseLine(RunRecords::Log& log, const QByteArray& line, Agent agent, int keptSteps)
{
    if (line.isEmpty())
        return;
    const AgentStreamParser::Parsed parsed = AgentStreamParser::parse(line, agent);
    if (!log.session && parsed.session)
        log.session = parsed.session;
    // With 200 kept steps the list is cut back to 200 only when an append takes it past 400, which
    // spares shifting the list on every line. read() makes the exact cut at the end.
    log.steps.append(parsed.steps);
    // Trimmed in batches, so a long log never holds more than twice the kept steps.
    if (log.steps.size() > 2 * keptSteps)
        keepNewest(log.steps, keptSteps);
}

// A save killed midway leaves its temporary ("<name>.meta.json.AbC123") beside the record.
void removeKilledSaves(const QDir& folder)
{
    const QString pattern = QStringLiteral("*") + kMetaSuffix + QStringLiteral(".??????");
    // Seven characters are the dot and the six random ones: "5-abc.meta.json.AbC123" becomes
    // "5-abc.meta.json", the record whose leftovers are removed.
    for (const QString& name : folder.entryList({pattern}, QDir::Files | QDir::Hidden))
        AtomicFile::removeLeftovers(folder.filePath(name.chopped(7)));
}

}

QJsonObject RunRecords::Meta::toJson() const
{
    QJsonObject json{
        {QStringLiteral("id"), UuidText::upper(id)},
        {QStringLiteral("agent"), agent},
        {QStringLiteral("folder"), folder},
        {QStringLiteral("title"), title},
        {QStringLiteral("started"), started},
        {QStringLiteral("state"), state},
    };
    // Optional values that are not set leave their key out, and fromJson() reads a missing key
    // back as unset.
    if (finished)
        json.insert(QStringLiteral("finished"), *finished);
    if (taskID)
        json.insert(QStringLiteral("taskID"), UuidText::upper(*taskID));
    if (sessionID)
        json.insert(QStringLiteral("sessionID"), *sessionID);
    if (pid)
        json.insert(QStringLiteral("pid"), *pid);
    // JSON numbers are doubles here, so the value survives exactly up to 2^53.
    if (pidStarted)
        json.insert(QStringLiteral("pidStarted"), double(*pidStarted));
    return json;
}

RunRecords::Meta RunRecords::Meta::fromJson(const QJsonObject& json)
{
    const JsonReader reader(json, QStringLiteral("Lauf"));
    Meta meta;
    meta.id = reader.uuid("id");
    meta.agent = reader.string("agent");
    meta.folder = reader.string("folder");
    meta.title = reader.string("title");
    meta.started = reader.number("started");
    meta.finished = reader.optNumber("finished");
    meta.state = reader.string("state");
    meta.taskID = reader.optUuid("taskID");
    meta.sessionID = reader.optString("sessionID");
    meta.pid = reader.optInteger("pid");
    if (const std::optional<qint64> ticks = reader.optInteger("pidStarted"))
        meta.pidStarted = quint64(*ticks);
    return meta;
}

QString RunRecords::folder()
{
    return AppHome::supportDir() + QStringLiteral("/runs");
}

QString RunRecords::path(const QString& logURL)
{
    const QFileInfo log(logURL);
    // completeBaseName() cuts only the last suffix, so "5-abc.jsonl" gives "5-abc.meta.json" and a
    // further dot in the name would be kept.
    return log.path() + QLatin1Char('/') + log.completeBaseName() + kMetaSuffix;
}

void RunRecords::write(const QString& logURL, const Meta& meta)
{
    // The record is copied into the callback, so the caller may change or drop its own once this
    // returns.
    SerialWriter::shared().write(
        path(logURL), [meta] { return JsonWriter::compact(meta.toJson()); }, nullptr, {}, AtomicFile::kPrivate);
}

QList<std::pair<RunRecords::Meta, QString>> RunRecords::newest(int limit)
{
    const QDir runs(folder());
    // Records still on their way land first; only then are leftovers of killed saves told apart.
    SerialWriter::shared().flush();
    removeKilledSaves(runs);
    QList<std::pair<Meta, QString>> records;
    const QStringList names = runs.entryList({QStringLiteral("*") + kMetaSuffix}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const std::optional<QByteArray> bytes = AtomicFile::read(runs.filePath(name));
        if (!bytes)
            continue;
        try {
            const QString log = runs.filePath(name.chopped(kMetaSuffix.size()) + QStringLiteral(".jsonl"));
            records.append({Meta::fromJson(JsonReader::parseObject(*bytes)), log});
        } catch (const NubrikError&) {
            // A record that does not decode is skipped as a whole.
        }
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.first.started > b.first.started; });
    // A negative limit has to become 0, because mid() takes a length of -1 as "everything to the
    // end".
    return records.mid(0, std::max(limit, 0));
}

RunRecords::Log RunRecords::read(const QString& logURL, Agent agent, int keptSteps)
{
    Log log;
    QFile file(logURL);
    if (!file.open(QIODevice::ReadOnly))
        return log;
    // Holds the start of a line whose end lies in a later block.
    QByteArray pending;
    while (!file.atEnd()) {
        const QByteArray block = file.read(kLogBlock);
        // A failed read gives an empty block without reaching the end of the file, and would
        // otherwise loop forever.
        if (block.isEmpty())
            break;
        pending.append(block);
        qsizetype lineStart = 0;
        // What was pending before has no newline in it, so the first search starts at the new
        // block: with 10 bytes left over it starts at 10. Later searches start after the line just
        // parsed.
        for (qsizetype end = pending.indexOf('\n', pending.size() - block.size()); end >= 0;
             end = pending.indexOf('\n', lineStart)) {
            parseLine(log, pending.sliced(lineStart, end - lineStart), agent, keptSteps);
            lineStart = end + 1;
        }
        pending.remove(0, lineStart);
    }
    // The last line may lack its newline; if it had one, nothing is pending and parseLine()
    // returns at once.
    parseLine(log, pending, agent, keptSteps);
    keepNewest(log.steps, keptSteps);
    return log;
}

void RunRecords::prune(double days)
{
    const QDir runs(folder());
    if (!runs.exists())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const double maxAge = days * 86400;
    for (const QFileInfo& entry : runs.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QDateTime modified = entry.lastModified();
        // A file without a valid change time counts as brand new, so a limit of zero or more days
        // keeps it.
        const double age = modified.isValid() ? modified.msecsTo(now) / 1000.0 : 0;
        if (age > maxAge)
            QFile::remove(entry.filePath());
    }
}
