// Proves that saving survives a hard crash: a saver process rewrites a state file as fast
// as it can and is killed with SIGKILL at a random moment, again and again. After every
// kill the file must decode and hold a generation between the last one the saver reported
// as written (after waiting for the writer thread) and the newest it asked for: never a
// torn, empty or older file. The files are "projects.json", saved by the project store,
// and a background run's record, both written by the serial writer thread. "knapp" saves
// "projects.json" on a disk too small for about half of its generations (a file size limit):
// the saver waits for each answer, and the file must never hold a generation it was told was
// refused, nor lose one it was told was saved.
//
//   save_soak projects|runs|knapp [rounds]   the soak in a fresh temporary home (1000 rounds)
//   save_soak saver projects|runs|knapp <home>   the saving process the soak starts and kills
//   save_soak api [rounds]   the soak of the command line's answered changes (ApiSoak.h)
//   save_soak server <home>   the project store and hook server that soak starts and kills
//
// NUBRIK_SOAK_SEED repeats the random moments of an earlier run.
#include "core/AtomicFile.h"
#include "core/NubrikError.h"
#include "core/SerialWriter.h"
#include "core/UuidText.h"
#include "runs/BackgroundRuns.h"
#include "core/JsonReader.h"
#include "projects/ProjectStore.h"
#include "ApiSoak.h"
#include "FileSizeLimit.h"
#include "SoakTools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace {
using SoakTools::report;
using SoakTools::useHome;

constexpr int kTasks = 60;
constexpr int kDefaultRounds = 1000;
// The saver waits for the writer after every few generations; in between, newer saves
// replace waiting ones.
constexpr int kFlushEvery = 4;
const QUuid kRunId = QUuid::fromString(QStringLiteral("{6b1f3c2e-9a4d-4e5f-8a7b-0c1d2e3f4a5b}"));

// Room for the project's goal when the disk is tight: about half of the goals fit.
constexpr qint64 kTightRoom = 10 * 1024;

enum class Kind { projects, runs, tight };

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::projects: return QStringLiteral("projects");
    case Kind::runs: return QStringLiteral("runs");
    case Kind::tight: return QStringLiteral("knapp");
    }
    return {};
}

// Generation g names the project "Projekt g" and gives it a goal whose length varies, so
// that the file grows and shrinks from save to save.
QString nameOf(qint64 generation)
{
    return QStringLiteral("Projekt %1").arg(generation);
}

QString goalOf(qint64 generation)
{
    return QStringLiteral("Ziel %1. ").arg(generation).repeated(1 + int(generation % 97) * 20);
}

std::optional<qint64> generationOf(const QString& name)
{
    if (!name.startsWith(QLatin1String("Projekt ")))
        return std::nullopt;
    bool ok = false;
    const qint64 generation = name.mid(8).toLongLong(&ok);
    return ok ? std::optional(generation) : std::nullopt;
}

QString fileOf(Kind kind)
{
    if (kind != Kind::runs)
        return ProjectStore::fileURL();
    return BackgroundRuns::metaURL(BackgroundRuns::runsFolder() + QLatin1Char('/') + UuidText::lower(kRunId)
                                   + QStringLiteral(".jsonl"));
}

// The file read through its strict decoder and written back as JSON, so that equal
// contents compare equal. Throws NubrikError when it does not decode.
QJsonObject decoded(Kind kind, const QByteArray& bytes)
{
    if (kind != Kind::runs)
        return ProjectStore::Snapshot::decode(bytes).toJson();
    return BackgroundRuns::Meta::fromJson(JsonReader::parseObject(bytes)).toJson();
}

// Generation g names the project (or the run) "Projekt g" and gives it a text whose
// length varies, so that the file grows and shrinks from save to save.
QJsonObject withGeneration(Kind kind, QJsonObject content, qint64 generation)
{
    if (kind == Kind::runs) {
        content.insert(QLatin1String("title"), nameOf(generation));
        content.insert(QLatin1String("sessionID"), goalOf(generation));
        return content;
    }
    QJsonArray projects = content.value(QLatin1String("projects")).toArray();
    QJsonObject project = projects.at(0).toObject();
    project.insert(QLatin1String("name"), nameOf(generation));
    project.insert(QLatin1String("goal"), goalOf(generation));
    projects.replace(0, project);
    content.insert(QLatin1String("projects"), projects);
    return content;
}

std::optional<qint64> generationOf(Kind kind, const QJsonObject& content)
{
    if (kind == Kind::runs)
        return generationOf(content.value(QLatin1String("title")).toString());
    const QJsonArray projects = content.value(QLatin1String("projects")).toArray();
    return projects.size() == 1 ? generationOf(projects.at(0).toObject().value(QLatin1String("name")).toString())
                                : std::nullopt;
}

// Every generation is reported as asked for; every few, once the writer is done, as written.
void reportAsked(qint64 generation)
{
    report("asked " + QByteArray::number(generation));
    if (generation % kFlushEvery != 0)
        return;
    SerialWriter::shared().flush();
    report("saved " + QByteArray::number(generation));
}

// The largest file the saver may write on a tight disk: the store with an empty goal, and room.
rlim_t tightLimit(const ProjectStore& store)
{
    ProjectStore::Snapshot snapshot{store.projects(), store.tasks()};
    snapshot.projects.first().goal.clear();
    return rlim_t(snapshot.encode().size() + kTightRoom);
}

// Waits for the answer of the generation's save and reports it; a refused one must have been
// taken back to the last one saved. The project as the store then holds it.
Project answered(ProjectStore& store, qint64 generation, qint64& lastSaved)
{
    report("asked " + QByteArray::number(generation));
    std::optional<QString> failure;
    store.whenSaved([&failure](const QString& why) { failure = why; });
    while (!failure)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    report((failure->isEmpty() ? "saved " : "refused ") + QByteArray::number(generation));
    const Project project = store.projects().first();
    if (failure->isEmpty())
        lastSaved = generation;
    else if (generationOf(project.name) != lastSaved) {
        std::fprintf(stderr, "Stand %lld wurde nicht zurückgenommen\n", qlonglong(generation));
        std::exit(6);
    }
    return project;
}

void saveProjects(const QString& home, bool tight)
{
    ProjectStore& store = ProjectStore::shared();
    if (!store.lastError().isEmpty()) {
        std::fprintf(stderr, "Laden fehlgeschlagen: %s\n", qPrintable(store.lastError()));
        std::exit(2);
    }
    if (store.projects().isEmpty()) {
        Project added = store.addProject(nameOf(0), home + QStringLiteral("/projekt"), goalOf(0));
        added.agent = Agent::claude; // no AGENTS.md pointer written on every save
        store.updateProject(added);
        for (int i = 0; i < kTasks; ++i) {
            PipelineTask task;
            task.projectID = added.id;
            task.title = QStringLiteral("Aufgabe %1").arg(i);
            task.details = QStringLiteral("Einzelheiten „%1“ mit Umlauten: äöüß. ").arg(i).repeated(4);
            store.addTask(task);
        }
        return;
    }
    Project project = store.projects().first();
    const auto start = generationOf(project.name);
    if (!start)
        std::exit(3);
    report("ready " + QByteArray::number(*start));
    std::optional<FileSizeLimit> full;
    if (tight)
        full.emplace(tightLimit(store));
    qint64 lastSaved = *start;
    for (qint64 generation = *start + 1;; ++generation) {
        project.name = nameOf(generation);
        project.goal = goalOf(generation);
        store.updateProject(project);
        if (tight) {
            project = answered(store, generation, lastSaved);
            continue;
        }
        reportAsked(generation);
        QCoreApplication::processEvents();
        if (!store.lastError().isEmpty()) {
            std::fprintf(stderr, "Speichern fehlgeschlagen: %s\n", qPrintable(store.lastError()));
            std::exit(4);
        }
    }
}

void saveRunRecord(const QString& home)
{
    BackgroundRuns::Run run;
    run.id = kRunId;
    run.folder = home + QStringLiteral("/projekt");
    run.started = QDateTime::fromSecsSinceEpoch(1772362800, Qt::UTC);
    run.logURL = BackgroundRuns::runsFolder() + QLatin1Char('/') + UuidText::lower(kRunId) + QStringLiteral(".jsonl");
    run.taskID = kRunId;
    run.pid = 4242;
    const auto bytes = AtomicFile::read(fileOf(Kind::runs));
    if (!bytes) {
        AtomicFile::makePrivateDir(BackgroundRuns::runsFolder());
        run.title = nameOf(0);
        run.sessionID = goalOf(0);
        BackgroundRuns::saveMeta(run);
        return;
    }
    const auto start = generationOf(Kind::runs, decoded(Kind::runs, *bytes));
    if (!start)
        std::exit(3);
    report("ready " + QByteArray::number(*start));
    for (qint64 generation = *start + 1;; ++generation) {
        run.title = nameOf(generation);
        run.sessionID = goalOf(generation);
        BackgroundRuns::saveMeta(run);
        reportAsked(generation);
    }
}

// The saving side. With no file yet it only sets up and exits.
int runSaver(Kind kind, const QString& home)
{
    useHome(home);
    try {
        kind == Kind::runs ? saveRunRecord(home) : saveProjects(home, kind == Kind::tight);
    } catch (const NubrikError& error) {
        std::fprintf(stderr, "FEHLER: %s\n", qPrintable(error.message));
        return 5;
    }
    return 0;
}

struct Soak {
    Kind kind;
    QString home;
    QString file;
    QRandomGenerator random;
    QJsonObject last;
    qint64 lastGeneration = 0;
    int caughtSaving = 0;
    qint64 saves = 0;

    bool fail(const QString& why) const
    {
        std::fprintf(stderr, "FEHLER: %s\n", qPrintable(why));
        return false;
    }

    QProcess* startSaver() const
    {
        auto* saver = new QProcess;
        saver->setProgram(QCoreApplication::applicationFilePath());
        saver->setArguments({QStringLiteral("saver"), kindName(kind), home});
        saver->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        saver->start();
        return saver;
    }

    // The last generation the saver reported as written and the newest it asked for; both
    // the one on disk before it started when it reported none.
    struct Reported {
        qint64 written = 0;
        qint64 asked = 0;
        QSet<qint64> refused;
    };
    Reported reportedGenerations(const QByteArray& output) const
    {
        Reported reported{lastGeneration, lastGeneration, {}};
        for (const QByteArray& line : output.split('\n')) {
            if (line.startsWith("saved "))
                reported.written = line.mid(6).toLongLong();
            else if (line.startsWith("asked "))
                reported.asked = line.mid(6).toLongLong();
            else if (line.startsWith("refused "))
                reported.refused.insert(line.mid(8).toLongLong());
        }
        return reported;
    }

    // Beside "projects.json" lies at most the torn temporary file of the save just killed:
    // the store clears such leftovers when it loads, so they never pile up. (One killed
    // after its last byte is complete and stays, like any copy someone made.)
    bool checkFolder() const
    {
        if (kind == Kind::runs)
            return true;
        const QFileInfo target(file);
        QStringList torn;
        QStringList foreign;
        for (const QString& name : target.dir().entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (name == target.fileName())
                continue;
            QJsonParseError error{};
            QJsonDocument::fromJson(AtomicFile::read(target.dir().filePath(name)).value_or(QByteArray()), &error);
            if (name.size() != target.fileName().size() + 7 || !name.startsWith(target.fileName() + QLatin1Char('.')))
                foreign.append(name);
            else if (error.error != QJsonParseError::NoError)
                torn.append(name);
        }
        if (torn.size() > 1 || !foreign.isEmpty())
            return fail(QStringLiteral("Dateien neben %1: %2").arg(target.fileName(), (torn + foreign).join(QLatin1String(", "))));
        return true;
    }

    // The writer may have finished the next generation before the saver could report it asked.
    bool checkFile(Reported reported)
    {
        QJsonObject content;
        try {
            const auto bytes = AtomicFile::read(file);
            if (!bytes)
                return fail(QStringLiteral("%1 fehlt oder ist nicht lesbar").arg(file));
            content = decoded(kind, *bytes);
        } catch (const NubrikError& error) {
            return fail(QStringLiteral("%1 ist zerrissen: %2").arg(file, error.message));
        }
        const auto generation = generationOf(kind, content);
        if (generation && reported.refused.contains(*generation))
            return fail(QStringLiteral("%1 hält Stand %2, dessen Speichern abgelehnt war").arg(file).arg(*generation));
        if (!generation || *generation < reported.written || *generation > reported.asked + 1)
            return fail(QStringLiteral("%1 hält Stand %2, geschrieben war %3, verlangt %4")
                            .arg(file)
                            .arg(generation.value_or(-1))
                            .arg(reported.written)
                            .arg(reported.asked));
        if (content != withGeneration(kind, last, *generation))
            return fail(QStringLiteral("%1 weicht vom Stand %2 ab").arg(file).arg(*generation));
        caughtSaving += *generation > reported.written ? 1 : 0;
        saves += *generation - lastGeneration;
        last = content;
        lastGeneration = *generation;
        return true;
    }

    // Reads the saver's output until a line starts with `prefix`, the saver ends or 10 s
    // passed; what was read goes to `output`.
    static void readUntil(QProcess& saver, const QByteArray& prefix, QByteArray& output)
    {
        const QDeadlineTimer deadline(10000);
        while (saver.state() == QProcess::Running && !deadline.hasExpired() && !output.startsWith(prefix)
               && !output.contains("\n" + prefix)) {
            saver.waitForReadyRead(int(deadline.remainingTime()));
            output += saver.readAllStandardOutput();
        }
    }

    // Most kills fall while saves follow each other; one in ten falls while the saver
    // starts up and reads the file. On a tight disk each save is answered before the next, so
    // the kill waits for the first answer: before it, a round would only ever see the start.
    bool round()
    {
        std::unique_ptr<QProcess> saver(startSaver());
        if (!saver->waitForStarted(10000))
            return fail(QStringLiteral("Der Speicherprozess startet nicht"));
        QByteArray output;
        if (random.bounded(10) == 0) {
            QThread::usleep(random.bounded(80000));
        } else {
            readUntil(*saver, kind == Kind::tight ? QByteArray("saved ") : QByteArray("ready "), output);
            QThread::usleep(random.bounded(30000));
        }
        saver->kill();
        saver->waitForFinished(10000);
        if (saver->exitStatus() != QProcess::CrashExit)
            return fail(QStringLiteral("Der Speicherprozess endete von selbst (Code %1)").arg(saver->exitCode()));
        return checkFile(reportedGenerations(output + saver->readAllStandardOutput())) && checkFolder();
    }

    bool setUp()
    {
        std::unique_ptr<QProcess> saver(startSaver());
        if (!saver->waitForFinished(120000) || saver->exitCode() != 0)
            return fail(QStringLiteral("Einrichten fehlgeschlagen"));
        const auto bytes = AtomicFile::read(file);
        if (!bytes)
            return fail(QStringLiteral("Einrichten schrieb %1 nicht").arg(file));
        last = decoded(kind, *bytes);
        return checkFolder();
    }
};

int runSoak(Kind kind, int rounds)
{
    QTemporaryDir home;
    useHome(home.path());
    const quint32 seed = SoakTools::seed();
    const QString file = fileOf(kind);
    std::printf("Speicher-Dauertest %s: %d Abbrüche, NUBRIK_SOAK_SEED=%u\n", qPrintable(QFileInfo(file).fileName()),
                rounds, seed);
    Soak soak{kind, home.path(), file, QRandomGenerator(seed), {}, 0, 0, 0};
    try {
        if (!soak.setUp())
            return 1;
        for (int i = 0; i < rounds; ++i) {
            if (!soak.round()) {
                std::fprintf(stderr, "nach %d Abbrüchen\n", i);
                return 1;
            }
        }
    } catch (const NubrikError& error) {
        std::fprintf(stderr, "FEHLER: %s\n", qPrintable(error.message));
        return 1;
    }
    std::printf("bestanden: %d Abbrüche, %lld Speicherungen; %d Mal lag ein neuerer Stand auf der Platte, "
                "als geschrieben gemeldet war\n",
                rounds, soak.saves, soak.caughtSaving);
    return 0;
}

std::optional<Kind> kindOf(const QString& name)
{
    for (const Kind kind : {Kind::projects, Kind::runs, Kind::tight})
        if (name == kindName(kind))
            return kind;
    return std::nullopt;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("saver") && kindOf(arguments[2]))
        return runSaver(*kindOf(arguments[2]), arguments[3]);
    if (arguments.size() >= 2 && kindOf(arguments[1]))
        return runSoak(*kindOf(arguments[1]), arguments.size() > 2 ? arguments[2].toInt() : kDefaultRounds);
    if (arguments.size() == 3 && arguments[1] == QLatin1String("server"))
        return ApiSoak::serve(arguments[2]);
    if (arguments.size() >= 2 && arguments[1] == QLatin1String("api"))
        return ApiSoak::run(arguments.size() > 2 ? arguments[2].toInt() : kDefaultRounds);
    std::fprintf(stderr, "Aufruf: save_soak projects|runs|knapp|api [Abbrüche]\n");
    return 2;
}
