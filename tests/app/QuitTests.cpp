#include "ProcessSweep.h"
#include "RunningApp.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppHome.h"
#include "core/Defaults.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <xcb/xcb.h>

namespace {
constexpr int kWaitMs = 20000;
const QString kExecutable = QStringLiteral(NUBRIK_BINARY_DIR "/bin/nubrik");

// The whole answer to one request, status line first; empty when none came.
QByteArray answerOf(quint16 port, const QByteArray& path, const QJsonObject& request)
{
    Call call(port, path, QJsonDocument(request).toJson(QJsonDocument::Compact), AppHome::token());
    (void)QTest::qWaitFor([&] { return call.finished(); }, kWaitMs);
    return call.response();
}

void git(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start("git", QStringList{"-c", "user.name=Test", "-c", "user.email=test@example.invalid"} + arguments);
    process.waitForFinished();
}

// The app's environment: a session bus that is not there, so it neither reaches the user's
// own nor starts one that would outlive it.
QProcessEnvironment withoutBus()
{
    QProcessEnvironment environment;
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + TestEnv::home() + "/kein-bus");
    return environment;
}

QString firstProjectId()
{
    const QJsonObject store = QJsonDocument::fromJson(TestEnv::readBytes(AppHome::supportDir() + "/projects.json")).object();
    return store.value("projects").toArray().first().toObject().value("id").toString();
}

// An X server of its own, ended when dropped.
class XServer {
public:
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("Xvfb")); }

    bool start()
    {
        server.start(program(), {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x800x24"});
        // The display number arrives once the server listens.
        if (!server.waitForReadyRead(kWaitMs))
            return false;
        display = ":" + QString::fromLatin1(server.readLine()).trimmed();
        connection = xcb_connect(display.toLatin1().constData(), nullptr);
        return !xcb_connection_has_error(connection);
    }

    // Whether a window titled `title` is mapped on the screen.
    bool shows(const QByteArray& title) const
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
        if (!tree)
            return false;
        const xcb_window_t* windows = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            if (mapped(windows[i]) && titleOf(windows[i]) == title)
                return true;
        return false;
    }

    ~XServer()
    {
        if (connection)
            xcb_disconnect(connection);
        // Asked to end, the server takes its socket and lock file along.
        server.terminate();
        if (!server.waitForFinished(kWaitMs))
            server.kill();
    }

    QString display;

private:
    bool mapped(xcb_window_t window) const
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr), &std::free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    QByteArray titleOf(xcb_window_t window) const
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> name(
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                                   nullptr),
            &std::free);
        if (!name)
            return {};
        return {static_cast<const char*>(xcb_get_property_value(name.get())), xcb_get_property_value_length(name.get())};
    }

    QProcess server;
    xcb_connection_t* connection = nullptr;
};
}

// A signal ends the app, whatever its projects hold and whatever it shows. Each test kills and
// reaps all it started, the app's helpers included, should it fail half-way.
class QuitTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    // A named pipe where git reads a file holds no read: after a registration, forty session
    // stops in that repository and its page opened, the app still answers its hooks, its
    // command line and its settings, and a signal ends it.
    void aPipeInAProjectHoldsNeitherTheAppNorItsQuit()
    {
        const ProcessSweep sweep;
        const QString repo = TestEnv::home() + "/verbaut";
        QDir().mkpath(repo);
        git(repo, {"init", "-q"});
        TestEnv::writeFile(repo + "/a.txt", "a\n");
        git(repo, {"add", "-A"});
        git(repo, {"commit", "-qm", "Erster Stand"});
        QVERIFY(::mkfifo(QFile::encodeName(repo + "/.gitignore").constData(), 0600) == 0);
        RunningApp app;
        QVERIFY(app.start(withoutBus()));

        QVERIFY(answerOf(app.port, "/api", {{"action", "init"}, {"cwd", repo}}).contains("\"project\""));
        for (int stop = 0; stop < 40; ++stop) {
            const QJsonObject hook{{"hook_event_name", "Stop"}, {"session_id", QStringLiteral("s%1").arg(stop)}, {"cwd", repo}};
            QVERIFY(answerOf(app.port, "/hook", hook).startsWith("HTTP/1.1 200"));
        }
        // A second start opens the project's page, which reads the repository again.
        QProcess link;
        link.setProcessEnvironment(app.process.processEnvironment());
        link.start(kExecutable, {"nubrik2://project/" + firstProjectId()});
        QVERIFY(link.waitForFinished(kWaitMs));
        QCOMPARE(link.exitCode(), 0);
        QVERIFY(answerOf(app.port, "/api", {{"action", "add"}, {"cwd", repo}, {"title", "Danach"}}).contains("\"id\""));
        QVERIFY(answerOf(app.port, "/hook", {{"hook_event_name", "Stop"}, {"session_id", "s40"}, {"cwd", repo}})
                    .startsWith("HTTP/1.1 200"));

        ::kill(pid_t(app.process.processId()), SIGTERM);
        QVERIFY(app.process.waitForFinished(kWaitMs));
        QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process.exitCode(), 0);
        // The window the link opened kept its place in the settings as the app quit.
        Defaults::shared().reload();
        QVERIFY(Defaults::shared().stored({"NubrikDashboard", Defaults::Type::Data, QByteArray()}).has_value());
    }

    // The alert of a taken port is shown before the app's event loop runs; a signal ends it too.
    void aSignalEndsTheAlertOfATakenPort()
    {
        const ProcessSweep sweep;
        if (XServer::program().isEmpty())
            QSKIP("Xvfb is missing (Debian package xvfb): no display for the alert");
        XServer screen;
        QVERIFY(screen.start());
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(withoutBus());
        environment.insert("DISPLAY", screen.display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("NUBRIK2_PORT", QString::number(occupant.serverPort()));
        QProcess nubrik;
        nubrik.setProcessEnvironment(environment);
        nubrik.start(kExecutable, {});
        QVERIFY(nubrik.waitForStarted());

        QTRY_VERIFY_WITH_TIMEOUT(screen.shows("NUBRIK"), kWaitMs);
        ::kill(pid_t(nubrik.processId()), SIGTERM);
        QVERIFY(nubrik.waitForFinished(kWaitMs));
        QCOMPARE(nubrik.exitStatus(), QProcess::NormalExit);
        QCOMPARE(nubrik.exitCode(), 1);
    }
};

NUBRIK_TEST(QuitTests);
#include "QuitTests.moc"
