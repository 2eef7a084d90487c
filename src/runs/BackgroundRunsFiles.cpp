// The runs folder: each run's log and record, their reload at launch and the removal of old files.
#include "BackgroundRuns.h"

#include "agents/AgentEnv.h"
#include "agents/AgentRun.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/SerialWriter.h"
#include "core/IsoDate.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "core/NubrikError.h"
#include "core/UuidText.h"
#include "platform/ProcessLiveness.h"
#include "projects/ProjectStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>

namespace {

const QLatin1String kMetaSuffix{".meta.json"};
constexpr qint64 kLogBlock = 1 << 20;
constexpr double kPgrepTimeout = 5;

void keepNewestSteps(QList<BackgroundRunStep>& steps)
{
    // The oldest steps sit at the front, so 401 steps lose the first one and 400 or fewer stay
    // untouched.
    if (steps.size() > BackgroundRuns::kKeptSteps)
        steps.remove(0, steps.size() - BackgroundRuns::kKeptSteps);
}

// Adds one log line to the run. It is called for every line while a log is reloaded, so it must
// cope with a blank line and with a line that yields no steps.
void parseLine(BackgroundRuns::Run& run, const QByteArray& line)
{
    if (line.isEmpty())
        return;
    const AgentStreamParser::Parsed parsed = AgentStreamParser::parse(line, run.agent);
    // The first session found wins: an id from the record, or from an earlier line, is not
    // replaced by later ones.
    if (!run.sessionID && parsed.session)
        run.sessionID = parsed.session;
    // With 400 kept steps the cut below starts at 801 and goes back to 400. Up to 800 can
    // therefore remain after the last line, which is why readSteps trims once more.
    run.steps.append(parsed.steps);
    // Trimmed in batches, so a long log never holds more than twice the kept steps.
    if (run.steps.size() > 2 * BackgroundRuns::kKeptSteps)
        keepNewestSteps(run.steps);
}

}

QString BackgroundRuns::runsFolder()
{
    return AppHome::supportDir() + QStringLiteral("/runs");
}

// Only the last extension is replaced, so "a.b.jsonl" gives "a.b.meta.json" in the same folder.
// restore() goes the other way, from record name to log name, and both must change together.
QString BackgroundRuns::metaURL(const QString& logURL)
{
    const QFileInfo log(logURL);
    return log.path() + QLatin1Char('/') + log.completeBaseName() + kMetaSuffix;
}

QJsonObject BackgroundRuns::Meta::toJson() const
{
    QJsonObject json{
        {QStringLiteral("id"), UuidText::upper(id)},
        {QStringLiteral("agent"), agent},
        {QStringLiteral("folder"), folder},
        {QStringLiteral("title"), title},
        {QStringLiteral("started"), started},
        {QStringLiteral("state"), state},
    };
    // Optional values are left out when unset, matching the opt readers in fromJson.
    if (finished)
        json.insert(QStringLiteral("finished"), *finished);
    if (taskID)
        json.insert(QStringLiteral("taskID"), UuidText::upper(*taskID));
    if (sessionID)
        json.insert(QStringLiteral("sessionID"), *sessionID);
    if (pid)
        json.insert(QStringLiteral("pid"), *pid);
    // JSON numbers are doubles here, which hold whole numbers exactly up to 2^53. The value must
    // come back unchanged, because stillAlive compares it with the process.
    if (pidStarted)
        json.insert(QStringLiteral("pidStarted"), double(*pidStarted));
    return json;
}

// Throws NubrikError when the record does not decode; restore() catches it and goes on with the
// next record.
BackgroundRuns::Meta BackgroundRuns::Meta::fromJson(const QJsonObject& json)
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

// Copies the run into a Meta first and hands the writer that copy, so the write does not touch the
// Run, which belongs to the main thread.
void BackgroundRuns::saveMeta(const Run& run)
{
    Meta meta;
    meta.id = run.id;
    meta.agent = rawValue(run.agent);
    meta.folder = run.folder;
    meta.title = run.title;
    meta.started = IsoDate::toReferenceSeconds(run.started);
    if (run.finished)
        meta.finished = IsoDate::toReferenceSeconds(*run.finished);
    meta.state = rawValue(run.state);
    meta.taskID = run.taskID;
    meta.sessionID = run.sessionID;
    meta.pid = run.pid;
    meta.pidStarted = run.pidStarted;
    // Records say what a run did; a failed write leaves the old one and is not reported.
    SerialWriter::shared().write(
        metaURL(run.logURL), [meta] { return JsonWriter::compact(meta.toJson()); }, nullptr, {}, AtomicFile::kPrivate);
}

BackgroundRuns::RunPtr BackgroundRuns::reloaded(const Meta& meta)
{
    auto run = std::make_shared<Run>();
    run->id = meta.id;
    // Any text other than "codex" is taken as claude, so an unknown agent does not drop the run.
    run->agent = meta.agent == QLatin1String("codex") ? Agent::codex : Agent::claude;
    run->folder = meta.folder;
    run->title = meta.title;
    run->started = IsoDate::fromReferenceSeconds(meta.started);
    if (meta.finished)
        run->finished = IsoDate::fromReferenceSeconds(*meta.finished);
    run->taskID = meta.taskID;
    run->sessionID = meta.sessionID;
    // An unknown state counts as finished rather than running, which keeps restore() from treating
    // the run as interrupted and putting its task back.
    run->state = fromRaw<State>(meta.state).value_or(State::finished);
    run->pid = meta.pid;
    run->pidStarted = meta.pidStarted;
    return run;
}

// Streams the log: only the newest steps are kept, however long it is.
void BackgroundRuns::readSteps(Run& run)
{
    QFile log(run.logURL);
    if (!log.open(QIODevice::ReadOnly))
        return;
    QByteArray pending;
    while (!log.atEnd()) {
        const QByteArray block = log.read(kLogBlock);
        // A failed read returns nothing without reaching the end of the file; without this exit
        // the loop would not stop.
        if (block.isEmpty())
            break;
        pending.append(block);
        qsizetype lineStart = 0;
        // What was left over from earlier blocks holds no newline, so the first search starts at
        // the new block. With 10 bytes left over and 100 read, it starts at index 10, while the
        // line itself still starts at 0.
        for (qsizetype end = pending.indexOf('\n', pending.size() - block.size()); end >= 0;
             end = pending.indexOf('\n', lineStart)) {
            parseLine(run, pending.sliced(lineStart, end - lineStart));
            lineStart = end + 1;
        }
        // Drops the lines already parsed and keeps the unfinished one, which the next block
        // continues.
        pending.remove(0, lineStart);
    }
    // The last line may lack its newline, for example when the agent was killed. If nothing is
    // left, parseLine ignores the empty text.
    parseLine(run, pending);
    keepNewestSteps(run.steps);
}

namespace {
// A save killed midway leaves its temporary ("<name>.meta.json.AbC123") beside the record.
void removeKilledSaves(const QDir& folder)
{
    const QString pattern = QStringLiteral("*") + kMetaSuffix + QStringLiteral(".??????");
    // Seven characters are the dot and the six that follow it; without them the name is that of
    // the record itself.
    for (const QString& name : folder.entryList({pattern}, QDir::Files | QDir::Hidden))
        AtomicFile::removeLeftovers(folder.filePath(name.chopped(7)));
}
}

void BackgroundRuns::restore(int limit)
{
    const QDir folder(runsFolder());
    if (!folder.exists())
        return;
    // Records still on their way land first; only then are leftovers of killed saves told apart.
    SerialWriter::shared().flush();
    removeKilledSaves(folder);
    // Each decodable record with the path of its log.
    QList<std::pair<Meta, QString>> records;
    const QStringList names = folder.entryList({QStringLiteral("*") + kMetaSuffix}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const std::optional<QByteArray> bytes = AtomicFile::read(folder.filePath(name));
        if (!bytes)
            continue;
        try {
            const QString log = folder.filePath(name.chopped(kMetaSuffix.size()) + QStringLiteral(".jsonl"));
            records.append({Meta::fromJson(JsonReader::parseObject(*bytes)), log});
        } catch (const NubrikError&) {
            // A record that does not decode is skipped as a whole.
        }
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.first.started > b.first.started; });
    // The limit is raised to at least 0 because mid() with a negative length would return the
    // whole list.
    records = records.mid(0, std::max(limit, 0));

    QList<RunPtr> loaded;
    QList<RunPtr> interrupted;
    for (const auto& [meta, log] : std::as_const(records)) {
        RunPtr run = reloaded(meta);
        run->logURL = log;
        if (run->state == State::running) {
            // No process object survives a restart, so a run recorded as running is listed as
            // stopped even if its agent still works.
            run->state = State::stopped;
            interrupted.append(run);
        }
        loaded.append(run);
    }
    // Each thread fills a different run, and the main thread waits here until all are done. This
    // must come before the steps below: a log can supply a session id missing from the record, and
    // saving, stillAlive and the recovery all use it.
    QtConcurrent::blockingMap(loaded, [](const RunPtr& run) { readSteps(*run); });
    runList = loaded;
    noteChange();
    // Saves the stopped state, so the next launch does not take these runs for interrupted again.
    for (const RunPtr& run : std::as_const(interrupted))
        saveMeta(*run);
    // Only runs whose agent is gone are handed over. Putting back the task of a living agent could
    // set a second one to work on it.
    QList<TaskRunner::InterruptedRun> dead;
    for (const RunPtr& run : std::as_const(interrupted))
        if (!stillAlive(*run))
            dead.append({run->taskID, run->sessionID});
    ProjectStore::shared().runner().recoverInterrupted(dead);
}

bool BackgroundRuns::stillAlive(const Run& run)
{
    // The process id alone is not enough, since the system reuses ids; the start time tells the
    // old process from a new one.
    if (run.pid && run.pidStarted && ProcessLiveness::isAlive(*run.pid, *run.pidStarted))
        return true;
    // An agent the user resumed elsewhere with the same session still works on it.
    if (!run.sessionID || !AgentRun::isSessionID(*run.sessionID))
        return false;
    // The session id goes into the regular expression unescaped, so the isSessionID check above
    // has to stay. The bracketed dash matches a plain dash but keeps the pattern from matching its
    // own text on a command line.
    const QString pattern = QStringLiteral("[-]-(session-id|resume) .*") + *run.sessionID;
    return !AgentEnv::run(QStringLiteral("/usr/bin/pgrep"), {QStringLiteral("-f"), QStringLiteral("--"), pattern},
                          kPgrepTimeout)
                .isEmpty();
}

// Goes by the time of last change and looks at every file in the folder, logs and records alike.
// With days = 2 a file goes once it is older than 172800 seconds.
void BackgroundRuns::prune(double days)
{
    const QDir folder(runsFolder());
    if (!folder.exists())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const double maxAge = days * 86400;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QDateTime modified = entry.lastModified();
        // A file without a readable time counts as brand new, so it is kept for any limit of zero
        // or more.
        const double age = modified.isValid() ? modified.msecsTo(now) / 1000.0 : 0;
        if (age > maxAge)
            QFile::remove(entry.filePath());
    }
}
