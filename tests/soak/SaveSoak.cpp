// Proves that saving survives a hard crash: a saver process rewrites "projects.json"
// through the project store as fast as it can and is killed with SIGKILL at a random
// moment, again and again. After every kill the file must decode and hold exactly the
// last generation the saver reported as saved or the one it was saving: never a torn,
// empty or older file, and no leftovers beside it.
//
//   save_soak [rounds]         runs the soak in a fresh temporary home (default 1000 rounds)
//   save_soak saver <home>     the saving process the soak starts and kills
//
// NUBRIK_SOAK_SEED repeats the random moments of an earlier run.
#include "core/AtomicFile.h"
#include "core/NubrikError.h"
#include "projects/ProjectStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace {
constexpr int kTasks = 60;
constexpr int kDefaultRounds = 1000;
const QString kFile = QStringLiteral("projects.json");

void useHome(const QString& home)
{
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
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

std::optional<qint64> generationOf(const ProjectStore::Snapshot& snapshot)
{
    if (snapshot.projects.size() != 1 || !snapshot.projects[0].name.startsWith(QLatin1String("Projekt ")))
        return std::nullopt;
    bool ok = false;
    const qint64 generation = snapshot.projects[0].name.mid(8).toLongLong(&ok);
    return ok ? std::optional(generation) : std::nullopt;
}

void report(const QByteArray& line)
{
    const QByteArray text = line + '\n';
    [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, text.constData(), size_t(text.size()));
}

// The saving side: one project with many tasks, then one rename after another, each one
// saved by the store. With no file yet it only sets up and exits.
int runSaver(const QString& home)
{
    useHome(home);
    ProjectStore& store = ProjectStore::shared();
    if (!store.lastError().isEmpty()) {
        std::fprintf(stderr, "Laden fehlgeschlagen: %s\n", qPrintable(store.lastError()));
        return 2;
    }
    if (store.projects().isEmpty()) {
        Project project;
        project.name = nameOf(0);
        project.path = home + QStringLiteral("/projekt");
        project.goal = goalOf(0);
        project.agent = Agent::claude;
        const Project added = store.addProject(project.name, project.path, project.goal);
        project.id = added.id;
        project.created = added.created;
        store.updateProject(project);
        for (int i = 0; i < kTasks; ++i) {
            PipelineTask task;
            task.projectID = project.id;
            task.title = QStringLiteral("Aufgabe %1").arg(i);
            task.details = QStringLiteral("Einzelheiten „%1“ mit Umlauten: äöüß. ").arg(i).repeated(4);
            store.addTask(task);
        }
        return 0;
    }
    Project project = store.projects().first();
    const auto start = generationOf({store.projects(), store.tasks()});
    if (!start)
        return 3;
    report("ready " + QByteArray::number(*start));
    for (qint64 generation = *start + 1;; ++generation) {
        project.name = nameOf(generation);
        project.goal = goalOf(generation);
        store.updateProject(project);
        if (!store.lastError().isEmpty()) {
            std::fprintf(stderr, "Speichern fehlgeschlagen: %s\n", qPrintable(store.lastError()));
            return 4;
        }
        report("saved " + QByteArray::number(generation));
    }
}

struct Soak {
    QString home;
    QString folder;
    QRandomGenerator random;
    ProjectStore::Snapshot last;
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
        saver->setArguments({QStringLiteral("saver"), home});
        saver->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        saver->start();
        return saver;
    }

    ProjectStore::Snapshot expected(qint64 generation) const
    {
        ProjectStore::Snapshot snapshot = last;
        snapshot.projects[0].name = nameOf(generation);
        snapshot.projects[0].goal = goalOf(generation);
        return snapshot;
    }

    // The last generation the saver reported as saved, or the one on disk before it started.
    qint64 reportedGeneration(const QByteArray& output) const
    {
        qint64 generation = lastGeneration;
        for (const QByteArray& line : output.split('\n'))
            if (line.startsWith("saved "))
                generation = line.mid(6).toLongLong();
        return generation;
    }

    // Beside the file lies at most the torn temporary file of the save just killed: the
    // store clears such leftovers when it loads, so they never pile up. (One killed after
    // its last byte is complete and stays, like any copy someone made.)
    bool checkFolder() const
    {
        QStringList torn;
        QStringList foreign;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (name == kFile)
                continue;
            QJsonParseError error{};
            QJsonDocument::fromJson(AtomicFile::read(folder + QLatin1Char('/') + name).value_or(QByteArray()), &error);
            const bool temporary = name.size() == kFile.size() + 7 && name.startsWith(kFile + QLatin1Char('.'));
            if (!temporary)
                foreign.append(name);
            else if (error.error != QJsonParseError::NoError)
                torn.append(name);
        }
        if (torn.size() > 1 || !foreign.isEmpty())
            return fail(QStringLiteral("Dateien neben projects.json: %1").arg((torn + foreign).join(QLatin1String(", "))));
        return true;
    }

    bool checkFile(qint64 reported)
    {
        ProjectStore::Snapshot snapshot;
        try {
            QFile file(folder + QLatin1Char('/') + kFile);
            if (!file.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("projects.json fehlt oder ist nicht lesbar"));
            snapshot = ProjectStore::Snapshot::decode(file.readAll());
        } catch (const NubrikError& error) {
            return fail(QStringLiteral("projects.json ist zerrissen: %1").arg(error.message));
        }
        const auto generation = generationOf(snapshot);
        if (!generation || (*generation != reported && *generation != reported + 1))
            return fail(QStringLiteral("projects.json hält Stand %1, gemeldet war %2")
                            .arg(generation.value_or(-1))
                            .arg(reported));
        if (snapshot != expected(*generation))
            return fail(QStringLiteral("projects.json weicht vom Stand %1 ab").arg(*generation));
        caughtSaving += *generation == reported + 1 ? 1 : 0;
        saves += *generation - lastGeneration;
        last = snapshot;
        lastGeneration = *generation;
        return true;
    }

    // Most kills fall while saves follow each other; one in ten falls while the saver
    // starts up and reads the file.
    bool round()
    {
        std::unique_ptr<QProcess> saver(startSaver());
        if (!saver->waitForStarted(10000))
            return fail(QStringLiteral("Der Speicherprozess startet nicht"));
        if (random.bounded(10) == 0) {
            QThread::usleep(random.bounded(80000));
        } else {
            while (!saver->canReadLine() && saver->state() == QProcess::Running)
                saver->waitForReadyRead(10000);
            QThread::usleep(random.bounded(30000));
        }
        saver->kill();
        saver->waitForFinished(10000);
        if (saver->exitStatus() != QProcess::CrashExit)
            return fail(QStringLiteral("Der Speicherprozess endete von selbst (Code %1)").arg(saver->exitCode()));
        return checkFile(reportedGeneration(saver->readAllStandardOutput())) && checkFolder();
    }

    bool setUp()
    {
        std::unique_ptr<QProcess> saver(startSaver());
        if (!saver->waitForFinished(120000) || saver->exitCode() != 0)
            return fail(QStringLiteral("Einrichten fehlgeschlagen"));
        QFile file(folder + QLatin1Char('/') + kFile);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Einrichten schrieb keine projects.json"));
        last = ProjectStore::Snapshot::decode(file.readAll());
        return checkFolder();
    }
};

int runSoak(int rounds)
{
    QTemporaryDir home;
    const quint32 seed = qEnvironmentVariableIsSet("NUBRIK_SOAK_SEED")
        ? quint32(qEnvironmentVariableIntValue("NUBRIK_SOAK_SEED"))
        : QRandomGenerator::system()->generate();
    std::printf("Speicher-Dauertest: %d Abbrüche, NUBRIK_SOAK_SEED=%u\n", rounds, seed);
    Soak soak{home.path(), home.path() + QStringLiteral("/.nubrik2"), QRandomGenerator(seed), {}, 0, 0, 0};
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
    std::printf("Speicher-Dauertest bestanden: %d Abbrüche, %lld Speicherungen; %d Mal lag der neue Stand schon "
                "auf der Platte, ehe er gemeldet war\n",
                rounds, soak.saves, soak.caughtSaving);
    return 0;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("saver"))
        return runSaver(arguments[2]);
    return runSoak(arguments.size() > 1 ? arguments[1].toInt() : kDefaultRounds);
}
