/*
 * Checks answered changes against the disk across many server kills. The soak process runs Soak,
 * which starts its own executable again as the server, reads the port from its output and lets
 * each Client send requests from a thread of its own. A Client records a change once its answer
 * has come. After each kill the threads are joined first, then every Client compares its records
 * with projects.json. Home and clients outlive the servers, so a change answered in an early round
 * is looked for in all later ones.
 */
#include "ApiSoak.h"
#include "SoakTools.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/NubrikError.h"
#include "projects/ProjectRegistry.h"
#include "projects/ProjectStore.h"
#include "sessions/HookServer.h"
#include "sessions/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int kClients = 4;
// The clients work up to this long (µs) before the kill; one kill in ten falls in the start-up.
constexpr int kLongestWork = 300000;
constexpr int kLongestStartUp = 80000;

// A task as its client was told it is, and a move of it still waiting for its answer.
struct Known {
    QString title;
    Stage stage = Stage::backlog;
    QStringList comments;
    // Set before the request goes out: the kill may fall between the save and the answer, so until
    // then both the old and the new stage are right.
    std::optional<Stage> moving;
};

// Sends one "/api" request on a fresh connection; the raw answer, cut short when the server died.
QByteArray post(quint16 port, const QByteArray& token, const QJsonObject& request)
{
    // toJson gives UTF-8, so body.size() counts bytes, as Content-Length must, even with umlauts
    // in the text.
    const QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write("POST /api HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Nubrik-Token: " + token
                 + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket.waitForBytesWritten(5000);
    QByteArray answer;
    // The answer's own length is not read: it ends when the server closes the connection or dies,
    // or after 60 s without data.
    while (socket.waitForReadyRead(60000))
        answer += socket.readAll();
    return answer + socket.readAll();
}

// The answer's object when a whole 200 answer came (a cut one is no JSON); else nothing.
std::optional<QJsonObject> answerOf(const QByteArray& raw)
{
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    if (!raw.startsWith("HTTP/1.1 200 ") || headEnd < 0)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(raw.mid(headEnd + 4), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// One client: adds tasks, then moves and comments its own, and remembers every answered change.
class Client {
public:
    Client(int number, quint32 seed) : number(number), random(seed) {}

    // Asks until a request goes unanswered (the server is gone) or a wrong answer comes.
    void work(quint16 port, const QByteArray& token, const QString& folder, int round)
    {
        while (step(port, token, folder, round)) {
        }
    }

    // Compares what the client was told with the tasks on disk, then takes on what they hold.
    // Empty when every answered change is there.
    QString check(const QList<PipelineTask>& tasks)
    {
        // Titles are the key because each carries a unique mark, while short ids may collide. The
        // pointers refer into `tasks` and hold only during this call.
        QHash<QString, const PipelineTask*> byTitle;
        for (const PipelineTask& task : tasks)
            byTitle.insert(task.title, &task);
        for (const QString& id : std::as_const(ids)) {
            Known& told = known[id];
            const PipelineTask* task = byTitle.value(told.title);
            if (!task || task->shortId() != id)
                return QStringLiteral("die Aufgabe „%1“ (%2) fehlt").arg(told.title, id);
            // An empty `moving` equals no stage, so without a pending move only the told stage
            // passes. With one, either of the two passes and any third fails.
            if (task->stage != told.stage && task->stage != told.moving)
                return QStringLiteral("„%1“ steht in %2 statt %3").arg(told.title, rawValue(task->stage), rawValue(told.stage));
            QStringList kept;
            for (const TaskComment& comment : task->comments.value_or(QList<TaskComment>()))
                kept.append(comment.text);
            // Only missing comments count. Further ones on disk are fine, since a comment may have
            // been saved without its answer getting out.
            for (const QString& comment : std::as_const(told.comments))
                if (!kept.contains(comment))
                    return QStringLiteral("der Kommentar „%1“ an „%2“ fehlt").arg(comment, told.title);
            // The disk settles an unanswered move: whichever stage was found is now the told one,
            // and falling back from it in a later round counts as a loss.
            told.stage = task->stage;
            told.moving.reset();
        }
        // A wrong answer ended work early but is reported only here, after the disk has been
        // compared.
        return fault;
    }

    int answered = 0;

private:
    bool step(quint16 port, const QByteArray& token, const QString& folder, int round)
    {
        // Of ten draws, 0 to 3 add, 4 to 6 move and 7 to 9 comment. A client without tasks can
        // only add.
        const int choice = ids.isEmpty() ? 0 : int(random.bounded(10));
        // Round, client and a running count, as in "12-3-57", make every title and comment unique;
        // check relies on that to find them.
        const QString mark = QStringLiteral("%1-%2-%3").arg(round).arg(number).arg(++made);
        const QString id = ids.isEmpty() ? QString() : ids.at(random.bounded(int(ids.size())));
        const QList<Stage> stages = allCases<Stage>();
        const Stage stage = stages.at(random.bounded(int(stages.size())));
        QJsonObject request;
        if (choice < 4) {
            request = {{"action", "add"}, {"cwd", folder}, {"title", "Aufgabe " + mark}};
        } else if (choice < 7) {
            request = {{"action", "move"}, {"id", id}, {"stage", rawValue(stage)}, {"comment", "Verschoben " + mark}};
            known[id].moving = stage;
        } else {
            request = {{"action", "comment"}, {"id", id}, {"text", "Notiz " + mark}};
        }
        const auto answer = answerOf(post(port, token, request));
        // A pending move stays noted here, for check to settle. As the client stops now, it leaves
        // at most one change open per round.
        if (!answer)
            return false;
        if (answer->contains(QLatin1String("error")))
            return refused(answer->value(QLatin1String("error")).toString(), id);
        ++answered;
        if (choice < 4) {
            const QString added = answer->value(QLatin1String("id")).toString();
            ids.append(added);
            // A new task is expected in the backlog; check fails if the server put it elsewhere.
            known.insert(added, Known{request.value("title").toString(), Stage::backlog, {}, std::nullopt});
        } else if (choice < 7) {
            Known& told = known[id];
            told.stage = stage;
            told.moving.reset();
            told.comments.append(request.value("comment").toString());
        } else {
            known[id].comments.append(request.value("text").toString());
        }
        return true;
    }

    // Two tasks may share a short id among thousands: then nothing changed, and the client goes on.
    bool refused(const QString& error, const QString& id)
    {
        if (error == ProjectRegistry::ambiguousTaskId) {
            // The refused move must not reach the disk, so check may accept only the old stage
            // again.
            known[id].moving.reset();
            return true;
        }
        fault = QStringLiteral("Fehlerantwort: %1").arg(error);
        return false;
    }

    int number;
    QRandomGenerator random;
    int made = 0;
    // Only tasks this client added. No other client changes them, so its record of each is exact.
    QStringList ids;
    QHash<QString, Known> known;
    QString fault;
};

struct Soak {
    QString home;
    QString folder;
    QByteArray token;
    QRandomGenerator random;
    std::vector<std::unique_ptr<Client>> clients;
    int startUpKills = 0;

    bool fail(const QString& why) const
    {
        std::fprintf(stderr, "FEHLER: %s\n", qPrintable(why));
        return false;
    }

    // Returns before the process runs, so callers wait for the start or the port. Errors go
    // straight to the soak's own stderr, while stdout stays readable for portOf.
    std::unique_ptr<QProcess> startServer() const
    {
        auto server = std::make_unique<QProcess>();
        server->setProgram(QCoreApplication::applicationFilePath());
        server->setArguments({QStringLiteral("server"), home});
        server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server->start();
        return server;
    }

    // The port from the server's "port <n>" line; 0 when it ended first.
    static quint16 portOf(QProcess& server)
    {
        server.waitForStarted(10000);
        // The 10 s limit each wait only; the loop goes on as long as the server runs without a
        // whole line.
        while (!server.canReadLine() && server.state() == QProcess::Running)
            server.waitForReadyRead(10000);
        const QByteArray line = server.readLine().trimmed();
        return line.startsWith("port ") ? quint16(line.mid(5).toUInt()) : 0;
    }

    bool kill(QProcess& server) const
    {
        server.kill();
        server.waitForFinished(10000);
        // SIGKILL shows as CrashExit. A normal exit means the server had already left by itself,
        // for example with 2 or 5 from serve.
        if (server.exitStatus() != QProcess::CrashExit)
            return fail(QStringLiteral("Der Server endete von selbst (Code %1)").arg(server.exitCode()));
        return true;
    }

    // projects.json decoded whole; nothing (and told why) when it is missing or torn.
    std::optional<ProjectStore::Snapshot> onDisk() const
    {
        const auto bytes = AtomicFile::read(ProjectStore::fileURL());
        if (!bytes) {
            fail(QStringLiteral("projects.json fehlt"));
            return std::nullopt;
        }
        try {
            return ProjectStore::Snapshot::decode(*bytes);
        } catch (const NubrikError& error) {
            fail(QStringLiteral("projects.json ist zerrissen: %1").arg(error.message));
            return std::nullopt;
        }
    }

    // Registers the project folder through "/api" and finds it on disk after a kill.
    bool setUp()
    {
        QDir().mkpath(folder);
        const auto server = startServer();
        const quint16 port = portOf(*server);
        if (port == 0)
            return fail(QStringLiteral("Der Server startet nicht"));
        const auto answer = answerOf(post(port, token, {{"action", "init"}, {"cwd", folder}}));
        if (!answer || !answer->contains(QLatin1String("project")))
            return fail(QStringLiteral("init wurde nicht bestätigt"));
        // Killed right after the answer, so the project must already be on disk by then.
        if (!kill(*server))
            return false;
        const auto snapshot = onDisk();
        if (!snapshot)
            return false;
        if (snapshot->projects.size() != 1 || snapshot->projects.first().path != folder)
            return fail(QStringLiteral("Das angelegte Projekt fehlt"));
        return true;
    }

    // Runs the clients against a new server and kills it at a random moment.
    bool round(int index)
    {
        const auto server = startServer();
        if (!server->waitForStarted(10000))
            return fail(QStringLiteral("Der Server startet nicht"));
        // No client works in this round, but check still demands everything answered before. The
        // pause is under 80 ms, so the kill may come before the port is printed.
        if (random.bounded(10) == 0) {
            ++startUpKills;
            QThread::usleep(random.bounded(kLongestStartUp));
            return kill(*server) && check();
        }
        const quint16 port = portOf(*server);
        if (port == 0)
            return fail(QStringLiteral("Der Server startet nicht"));
        // Threads of Qt's own, so that their sockets have an event dispatcher.
        std::vector<std::unique_ptr<QThread>> working;
        for (const auto& client : clients) {
            // The lambda refers to locals of round, which therefore must not return before the
            // threads have ended.
            working.emplace_back(QThread::create([&, client = client.get()] { client->work(port, token, folder, index); }));
            working.back()->start();
        }
        QThread::usleep(random.bounded(kLongestWork));
        // The result is kept rather than returned at once: a QThread must not be destroyed while
        // running, and check reads what the clients write without a lock. With the server gone
        // their requests fail, which ends the threads.
        const bool killed = kill(*server);
        for (const auto& thread : working)
            thread->wait();
        return killed && check();
    }

    bool check()
    {
        const auto snapshot = onDisk();
        if (!snapshot)
            return false;
        for (const auto& client : clients)
            if (const QString lost = client->check(snapshot->tasks); !lost.isEmpty())
                return fail(lost);
        return true;
    }

    int answered() const
    {
        int sum = 0;
        for (const auto& client : clients)
            sum += client->answered;
        return sum;
    }
};
}

// Runs until killed. Returns 2 when the store does not load and 5 on a NubrikError, so a file the
// last kill left unreadable also fails the next round.
int ApiSoak::serve(const QString& home)
{
    SoakTools::useHome(home);
    try {
        if (const QString error = ProjectStore::shared().lastError(); !error.isEmpty()) {
            std::fprintf(stderr, "Laden fehlgeschlagen: %s\n", qPrintable(error));
            return 2;
        }
        Store& live = Store::shared();
        HookServer server(0);
        // The handler is set before start, so no request arrives without one, and the port is
        // reported only once the server listens.
        server.setOnHook([&live](const QJsonObject& request, const HookServer::Reply& reply) { live.handle(request, reply); });
        server.start();
        SoakTools::report("port " + QByteArray::number(server.listeningPort()));
        return QCoreApplication::exec();
    } catch (const NubrikError& error) {
        std::fprintf(stderr, "FEHLER: %s\n", qPrintable(error.message));
        return 5;
    }
}

int ApiSoak::run(int rounds)
{
    QTemporaryDir home;
    SoakTools::useHome(home.path());
    const quint32 seed = SoakTools::seed();
    std::printf("Dauertest der bestätigten Änderungen: %d Abbrüche, NUBRIK_SOAK_SEED=%u\n", rounds, seed);
    // The values follow the order of Soak's members. The token is read after useHome, as the
    // server must accept it in the same home.
    Soak soak{home.path(), home.path() + QStringLiteral("/projekt"), AppHome::token().toUtf8(), QRandomGenerator(seed), {}, 0};
    // Seed 100 gives the clients 101 to 104, so each draws its own sequence. The seed repeats the
    // draws, not how the threads interleave.
    for (int i = 0; i < kClients; ++i)
        soak.clients.push_back(std::make_unique<Client>(i, seed + quint32(i) + 1));
    if (!soak.setUp())
        return 1;
    for (int i = 0; i < rounds; ++i) {
        if (!soak.round(i)) {
            std::fprintf(stderr, "nach %d Abbrüchen, NUBRIK_SOAK_SEED=%u\n", i, seed);
            return 1;
        }
    }
    std::printf("bestanden: %d Abbrüche (%d beim Start), %d bestätigte Änderungen, keine verloren\n", rounds,
                soak.startUpKills, soak.answered());
    return 0;
}
