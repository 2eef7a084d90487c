/*
 * Runs the installed shell scripts as child processes and checks what they send over HTTP, what
 * they print and how they exit. init() builds a fresh home, installs the scripts and prepares
 * `environment`; a test adjusts that environment and hands it to run(), which keeps the event loop
 * turning so that the server in this process can answer. The checks then look at the recorded
 * requests, the output and the logged curl arguments. Some tests point NUBRIK2_PORT at a real
 * HookServer, an unused port or a forked listener of another user instead. `server` outlives the
 * single test, so its request list has to be emptied before each one.
 */
#include "InstallerFakeServer.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppHome.h"
#include "sessions/HookServer.h"
#include "agents/Installer.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
struct Run {
    // Stays outside the 0 to 255 of a normal exit, so a crashed script can't be mistaken for one
    // that returned a code.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a script with the fake server answering on the test's event loop.
Run run(const QString& program, const QStringList& arguments, const QByteArray& input,
        const QProcessEnvironment& environment, const QString& folder = {})
{
    // Lives on the stack, so leaving run() also ends a script that is still running: the
    // destructor of QProcess kills it.
    QProcess process;
    process.setProcessEnvironment(environment);
    // Without a folder the script inherits the working directory of the test process, which
    // matters only to commands that report or inspect where they were called.
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.write(input);
    // Gives the script end of file on its input; one that reads its input to the end would
    // otherwise wait until the deadline.
    process.closeWriteChannel();
    QDeadlineTimer deadline(60000);
    // waitForFinished() would block this thread and with it the fake server, so the script would
    // wait for an answer that can't come. Waiting in steps of 10 ms lets requests be served in
    // between.
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    // An end by signal is turned into -1; exit codes 0, 1 and 2 each have their own meaning in the
    // tests below.
    return Run{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
               process.readAllStandardOutput(), process.readAllStandardError()};
}

// Text that is not a JSON object gives an empty object, so a comparison with a filled one fails
// instead of crashing. Comparing objects also ignores key order and white space.
QJsonObject parsed(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}
}

// A listener of user "nobody" on a free loopback port, in a child process that passes on
// whatever a client sends. Needs root.
class StrangerListener {
public:
    // In host byte order; 0 means that there is no listener, because a pipe, the fork or a step in
    // the child failed.
    quint16 port = 0;

    // Returns only after the child is listening or has given up, so a port other than 0 can be
    // connected to at once.
    StrangerListener()
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(passedOn) != 0)
            return;
        // The child goes into serve() and never comes back from it. If fork() fails, `child` is
        // -1, no one writes to `ready`, and the read below ends with port 0.
        child = ::fork();
        if (child == 0)
            serve(ready[1]);
        ::close(ready[1]);
        ::close(passedOn[1]);
        // Blocks until the child reports its port or exits. This works only because the parent
        // closed its own write end before: with that still open, a child that exits early would
        // never produce end of file here.
        if (::read(ready[0], &port, sizeof port) != sizeof port)
            port = 0;
        ::close(ready[0]);
    }
    // Also covers a test that stops early at a failed check; without it the endless accept loop
    // would outlive the test run.
    ~StrangerListener()
    {
        // The check is essential: kill() with -1 addresses every process the caller may signal,
        // and this class is meant to run as root.
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        ::close(passedOn[0]);
    }

    // What clients sent so far.
    QByteArray received()
    {
        // The child holds the last write end of the pipe, so it has to be gone before the loop
        // below can reach end of file. What it already passed on stays readable in the pipe after
        // its death.
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            // Tells the destructor that the process has been collected; its number may belong to
            // another process by then.
            child = -1;
        }
        QByteArray bytes;
        char chunk[4096];
        ssize_t n;
        // Ends at 0, which is end of file, or at -1 on an error. A second call returns an empty
        // array, because the pipe has been drained.
        while ((n = ::read(passedOn[0], chunk, sizeof chunk)) > 0)
            bytes.append(chunk, n);
        return bytes;
    }

private:
    // Only calls that are safe after fork() in a threaded process.
    [[noreturn]] void serve(int ready)
    {
        ::close(passedOn[0]);
        // The group goes first: once the user is changed, the process no longer has the right to
        // change its group. A failure exits, which the parent sees as port 0.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port in it is 0 and bind() picks a free one; getsockname() below then
        // writes the chosen port back into the same structure.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener, 8) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            ::_exit(1);
        // Converted here, so the parent can use the two bytes from the pipe as they are.
        const quint16 bound = ntohs(address.sin_port);
        if (::write(ready, &bound, sizeof bound) != sizeof bound)
            ::_exit(1);
        ::close(ready);
        // The first piece holds the request's head, token included; closing then lets the
        // client give up at once.
        for (;;) {
            // Clients are taken one after the other, and each gets a single read of up to 4096
            // bytes and no answer.
            const int client = ::accept(listener, nullptr, nullptr);
            char chunk[4096];
            const ssize_t n = ::read(client, chunk, sizeof chunk);
            if (n > 0 && ::write(passedOn[1], chunk, size_t(n)) != n)
                ::_exit(1);
            ::close(client);
        }
    }

    // A value above 0 is a process that still has to be killed and waited for; -1 stands for none.
    pid_t child = -1;
    // The child writes to [1] and the parent reads from [0]; each side closes the end it doesn't
    // use.
    int passedOn[2] = {-1, -1};
};

// Qt Test pairs each slot with the `_data` slot of the same name and runs init() before every row,
// so changes a row makes to `environment` or to the home don't reach the next one. The names in
// QFETCH must match the column names.
class InstallerScriptTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Must come first: the scripts, the token and the curl log are all meant to belong to this
        // fresh home.
        TestEnv::freshHome();
        Installer::installScripts();
        token = AppHome::token();
        // curl stands behind a wrapper that notes its arguments, so the token can be looked for there.
        const QString curl = QStandardPaths::findExecutable("curl");
        // Looked up in the PATH of the test process, while the wrapper is put in front only in
        // `environment`. That way the wrapper hands over to the real curl and not to itself.
        QVERIFY(!curl.isEmpty());
        curlArgs = TestEnv::home() + "/curl-args";
        // Writes one argument per line and appends, so several calls add up in one log. exec with
        // "$@" then passes arguments, input and exit code through unchanged.
        const QString wrapper = TestEnv::writeScript(
            "curl", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$CURL_ARGS\"\nexec '" + curl.toUtf8() + "' \"$@\"\n");
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", QFileInfo(wrapper).path() + ":" + environment.value("PATH"));
        environment.insert("CURL_ARGS", curlArgs);
        environment.insert("NUBRIK2_PORT", QString::number(server.port()));
        // A test run started from inside a task would otherwise inherit this variable and send an
        // unexpected task header.
        environment.remove("NUBRIK2_TASK");
        server.requests.clear();
    }

    void hookPassesTheEventOn_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("task");
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<QByteArray>("agent");
        QTest::addColumn<QByteArray>("taskHeader");
        // The value expected after curl's --max-time, in seconds.
        QTest::addColumn<QByteArray>("timeLimit");
        QTest::newRow("claude") << QStringList() << "" << QByteArray("Stop") << QByteArray("claude") << QByteArray()
                                << QByteArray("4");
        QTest::newRow("codex") << QStringList{"--agent", "codex"} << "" << QByteArray("PreToolUse")
                               << QByteArray("codex") << QByteArray() << QByteArray("4");
        QTest::newRow("task") << QStringList() << "3f2a9c1b" << QByteArray("Stop") << QByteArray("claude")
                              << QByteArray("3f2a9c1b") << QByteArray("4");
        // Passed on as it is, the line break would end the task header and start a second agent
        // header. The row expects no task at all and the agent still being claude.
        QTest::newRow("injected task") << QStringList() << "3f2a\r\nx-nubrik-agent: codex" << QByteArray("Stop")
                                       << QByteArray("claude") << QByteArray() << QByteArray("4");
        // This event gets 590 seconds where the other rows get 4, since its answer may have to
        // wait for a person.
        QTest::newRow("permission") << QStringList() << "" << QByteArray("PermissionRequest")
                                    << QByteArray("claude") << QByteArray() << QByteArray("590");
    }
    void hookPassesTheEventOn()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, task);
        QFETCH(QByteArray, event);
        QFETCH(QByteArray, agent);
        QFETCH(QByteArray, taskHeader);
        QFETCH(QByteArray, timeLimit);
        // An empty column leaves the variable unset, as in a session without a task, instead of
        // setting it to an empty value.
        if (!task.isEmpty())
            environment.insert("NUBRIK2_TASK", task);
        server.reply = R"({"decision":"approve"})";
        // Quotes, backslashes, letters outside ASCII and two newlines at the end: a shell variable
        // filled by command substitution would lose those newlines, and the exact comparison of
        // the body below would show it.
        const QByteArray body = "{\"hook_event_name\": \"" + event
            + "\", \"session_id\": \"s1\", \"prompt\": \"Grüße \\\"x\\\"\"}\n\n";

        const Run result = run(Installer::hookPath(), arguments, body, environment);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, server.reply);
        QCOMPARE(server.requests.size(), 1);
        const auto& request = server.requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/hook"));
        QCOMPARE(request.body, body);
        QCOMPARE(request.headers.value("x-nubrik-token"), token.toUtf8());
        QCOMPARE(request.headers.value("x-nubrik-agent"), agent);
        // A header that is absent gives an empty value, so the rows without a task compare against
        // an empty array.
        QCOMPARE(request.headers.value("x-nubrik-task"), taskHeader);
        // curl can add "Expect: 100-continue" to a POST and then hold back the body until an
        // interim answer comes.
        QVERIFY(!request.headers.contains("expect"));
        QVERIFY(!request.headers.contains("x-nubrik-tty"));  // no terminal here
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));

        const QByteArray curlCall = readFile(curlArgs);
        // Arguments of a running process can be seen in the process list, so the token has to
        // reach curl by another way.
        QVERIFY(!curlCall.contains(token.toUtf8()));
        // The newlines tie the number to its option and mark its end: a limit of 4 is not found in
        // "--max-time\n40\n".
        QVERIFY(curlCall.contains("--max-time\n" + timeLimit + "\n"));
    }

    void statusLinePrintsTheStatusText()
    {
        server.reply = "Opus 4 · 12 %";
        const QByteArray body = R"({"session_id":"s1","model":{"display_name":"Opus 4"}})";
        const Run result = run(Installer::statusPath(), {}, body, environment);
        QCOMPARE(result.exitCode, 0);
        // Compared byte for byte, so the script may neither add a newline nor damage the
        // characters outside ASCII.
        QCOMPARE(result.out, server.reply);
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests.first().path, QByteArray("/status"));
        QCOMPARE(server.requests.first().body, body);
        QCOMPARE(server.requests.first().headers.value("x-nubrik-token"), token.toUtf8());
        QVERIFY(!readFile(curlArgs).contains(token.toUtf8()));
    }

    void quietWhenNubrikIsNotRunning_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withToken");
        QTest::newRow("hook") << "nubrik-hook.sh" << QStringList() << true;
        QTest::newRow("status line") << "nubrik-statusline.sh" << QStringList() << true;
        QTest::newRow("hook without token") << "nubrik-hook.sh" << QStringList() << false;
    }
    void quietWhenNubrikIsNotRunning()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, arguments);
        QFETCH(bool, withToken);
        // Removed only now because init() has just read the token, so the row covers a script that
        // finds no token file.
        if (!withToken)
            QFile::remove(AppHome::tokenPath());
        // Replaces the port from init(), where the fake server would answer.
        environment.insert("NUBRIK2_PORT", QString::number(TestEnv::freePort()));
        const Run result = run(AppHome::supportDir() + "/" + script, arguments, R"({"session_id":"s1"})", environment);
        // Hooks and the status line run inside an agent's session, so they must end with 0 and
        // leave both output streams empty.
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.err, QByteArray());
    }

    // nubrik2 says so instead of pretending the task was filed.
    void commandSaysWhenNubrikIsNotRunning()
    {
        environment.insert("NUBRIK2_PORT", QString::number(TestEnv::freePort()));
        const Run result = run(Installer::commandLinkPath(), {"add", "Titel"}, {}, environment);
        // Unlike the hook, which ends with 0 in the same situation, the command is called by
        // someone who has to learn that nothing was filed.
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(QString::fromUtf8(result.err), QString("nubrik2: NUBRIK läuft nicht – bitte NUBRIK starten.\n"));
    }

    void commandSendsItsRequest_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("expected");  // without "cwd"
        QTest::newRow("projects") << QStringList{"projects"} << QByteArray(R"({"action":"projects"})");
        QTest::newRow("tasks") << QStringList{"tasks"} << QByteArray(R"({"action":"tasks"})");
        QTest::newRow("all tasks") << QStringList{"tasks", "--all"} << QByteArray(R"({"action":"tasks","all":true})");
        // Quotes, a backslash, $HOME and backticks must arrive as text and not be expanded by the
        // shell. Newline, tab and the control character \x01 may not stand raw in a JSON string,
        // so the script has to escape them.
        QTest::newRow("add") << QStringList{"add", "Seite \"Über uns\" \\ $HOME `id`", "Zeile 1\nZeile 2\t\x01"}
                             << QByteArray(R"({"action":"add","title":"Seite \"Über uns\" \\ $HOME `id`",)"
                                           R"("details":"Zeile 1\nZeile 2\t\u0001"})");
        // A missing description is sent as an empty string, not left out.
        QTest::newRow("add title only") << QStringList{"add", "Titel"}
                                        << QByteArray(R"({"action":"add","title":"Titel","details":""})");
        QTest::newRow("move") << QStringList{"move", "3f2a9c1b", "review"}
                              << QByteArray(R"({"action":"move","id":"3f2a9c1b","stage":"review"})");
        QTest::newRow("stages") << QStringList{"stages"} << QByteArray(R"({"action":"stages"})");
        QTest::newRow("accept") << QStringList{"accept", "3f2a"} << QByteArray(R"({"action":"accept","id":"3f2a"})");
        QTest::newRow("run") << QStringList{"run", "3f2a"} << QByteArray(R"({"action":"run","id":"3f2a"})");
        // The words after the id are joined by single spaces: "Farben", "zu", "grell" become the
        // text "Farben zu grell".
        QTest::newRow("rework") << QStringList{"rework", "3f2a", "Farben", "zu", "grell"}
                                << QByteArray(R"({"action":"rework","id":"3f2a","text":"Farben zu grell"})");
        QTest::newRow("comment") << QStringList{"comment", "3f2a", "passt so"}
                                 << QByteArray(R"({"action":"comment","id":"3f2a","text":"passt so"})");
        // Without arguments "name" is left out while "goal" is sent empty, so the two cases stay
        // distinguishable for the receiver.
        QTest::newRow("init") << QStringList{"init"} << QByteArray(R"({"action":"init","goal":""})");
        QTest::newRow("init named") << QStringList{"init", "Bäckerei", "Mehr Kunden"}
                                    << QByteArray(R"({"action":"init","name":"Bäckerei","goal":"Mehr Kunden"})");
    }
    void commandSendsItsRequest()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expected);
        // The X's are replaced by random characters, and the spaces check that the script quotes
        // its working directory.
        QTemporaryDir project(TestEnv::home() + "/mein projekt XXXXXX");
        server.reply = "{\n  \"ok\": true\n}";
        const Run result = run(Installer::commandLinkPath(), arguments, {}, environment, project.path());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, server.reply + "\n");
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests.first().path, QByteArray("/api"));
        QJsonObject wanted = parsed(expected);
        // Added here because the folder's name is known only at run time. The canonical form
        // resolves links, so it is the physical path that the script has to report.
        wanted.insert("cwd", QFileInfo(project.path()).canonicalFilePath());
        QCOMPARE(parsed(server.requests.first().body), wanted);
        QVERIFY(!readFile(curlArgs).contains(token.toUtf8()));
    }

    void commandFailsOnAnErrorReply()
    {
        server.reply = "{\n  \"error\": \"Unbekannte Aufgabe\"\n}";
        const Run result = run(Installer::commandLinkPath(), {"accept", "zzz"}, {}, environment);
        // The fake server answers with HTTP status 200 here too, so the script has to find the
        // failure in the body. The body is still printed for the caller.
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, server.reply + "\n");
    }

    void commandRefusesWrongCalls_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("move without stage") << QStringList{"move", "3f2a"} << "Aufruf: nubrik2 move <id> <stufe>\n";
        QTest::newRow("add without title") << QStringList{"add"} << "Aufruf: nubrik2 add <titel> [<beschreibung>]\n";
        QTest::newRow("comment without text") << QStringList{"comment", "3f2a"} << "Aufruf: nubrik2 comment <id> <text>\n";
        // An empty message stands for the general list of commands, of which the test looks for
        // one line instead of comparing the whole text.
        QTest::newRow("unknown") << QStringList{"frobnicate"} << "";
    }
    void commandRefusesWrongCalls()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run result = run(Installer::commandLinkPath(), arguments, {}, environment);
        // 2 marks a wrong call and 1 a failed request, and a wrong call must be caught before
        // anything is sent.
        QCOMPARE(result.exitCode, 2);
        if (message.isEmpty())
            QVERIFY(result.err.contains("nubrik2 tasks [--all]"));
        else
            QCOMPARE(QString::fromUtf8(result.err), message);
        QVERIFY(server.requests.isEmpty());
    }

    void helpListsTheCommandsInGerman()
    {
        const Run result = run(Installer::commandLinkPath(), {"help"}, {}, environment);
        QCOMPARE(result.exitCode, 0);
        const QString help = QString::fromUtf8(result.out);
        for (const char* command : {"projects", "tasks [--all]", "add <titel> [<beschreibung>]", "move <id> <stufe>",
                                    "stages", "accept <id>", "rework <id> <text>", "comment <id> <text>",
                                    "init [<name>] [<ziel>]", "run <id>", "check [<datei>]"})
            QVERIFY2(help.contains(QString("nubrik2 ") + command), command);
        QVERIFY(help.contains("neue Aufgabe zu den Ideen legen"));
    }

    void checkRunsThePageCheck_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("target");
        // "@" stands for the project folder, whose path doesn't exist yet when the rows are built;
        // the test puts it in.
        QTest::newRow("built site") << QStringList{"check"} << QStringList{"--dir", "@/dist"};
        QTest::newRow("one file") << QStringList{"check", "stil/muster.html"}
                                  << QStringList{"--project", "@", "--page", "stil/muster.html"};
    }
    void checkRunsThePageCheck()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, target);
        // The comma makes QSettings write the value in quotes, and the space would split an
        // unquoted shell variable. The script has to cope with both to arrive at this exact path.
        const QString qa = TestEnv::home() + "/Nubrik Programm, neu/qa-check.mjs";
        writeFile(qa, "// page check");
        const QString engine = TestEnv::home() + "/engine";
        QSettings settings(qEnvironmentVariable("XDG_CONFIG_HOME") + "/nubrik2/nubrik2.conf", QSettings::IniFormat);
        settings.setValue("qaScript", qa);
        settings.setValue("qaEngine", engine);
        // The script reads the file from another process while `settings` is still alive, so the
        // values have to be on disk before it starts.
        settings.sync();
        const QString nodeArgs = TestEnv::home() + "/node-args";
        // Takes the place of node and only logs its arguments, one per line, so paths with spaces
        // stay whole.
        const QString node = TestEnv::writeScript("node", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$NODE_ARGS\"\n");
        environment.insert("PATH", QFileInfo(node).path() + ":" + environment.value("PATH"));
        environment.insert("NODE_ARGS", nodeArgs);
        const QString project = QFileInfo(TestEnv::home()).canonicalFilePath() + "/seite";
        // Both this page and one in the project folder exist, so the "built site" row also shows
        // that dist is preferred.
        writeFile(project + "/dist/index.html", "<html>");
        writeFile(project + "/index.html", "<html>");
        writeFile(project + "/stil/muster.html", "<html>");

        const Run result = run(Installer::commandLinkPath(), arguments, {}, environment, project);
        QCOMPARE(result.exitCode, 0);
        // For "one file" this gives the script path, --project, the project folder, --page,
        // stil/muster.html, then --engine, --out and their values. For "built site", "@/dist"
        // becomes the folder's path followed by /dist.
        const QStringList expected = QStringList{qa} + target.replaceInStrings("@", project)
            + QStringList{"--engine", engine, "--out", project + "/.nb/screens"};
        QCOMPARE(QString::fromUtf8(readFile(nodeArgs)).split('\n', Qt::SkipEmptyParts), expected);
        QVERIFY(QFileInfo(project + "/.nb/screens").isDir());
    }

    // A cloned project whose .nb/screens links elsewhere must not have the check replace pictures there.
    void checkWritesNoPicturesThroughALinkOut()
    {
        const QString qa = TestEnv::home() + "/qa-check.mjs";
        writeFile(qa, "// page check");
        QSettings settings(qEnvironmentVariable("XDG_CONFIG_HOME") + "/nubrik2/nubrik2.conf", QSettings::IniFormat);
        settings.setValue("qaScript", qa);
        settings.sync();
        // Leaves a file behind when it runs; its absence at the end proves that the check stopped
        // before calling node.
        const QString node = TestEnv::writeScript("node", "#!/bin/sh\ntouch \"$NODE_RAN\"\n");
        environment.insert("PATH", QFileInfo(node).path() + ":" + environment.value("PATH"));
        environment.insert("NODE_RAN", TestEnv::home() + "/node-ran");
        const QString project = QFileInfo(TestEnv::home()).canonicalFilePath() + "/seite";
        writeFile(project + "/index.html", "<html>");
        // The target really exists, so the refusal can only come from where the link leads and not
        // from a broken link.
        QVERIFY(QDir().mkpath(TestEnv::home() + "/bilder"));
        QVERIFY(QDir().mkpath(project + "/.nb"));
        QVERIFY(QFile::link(TestEnv::home() + "/bilder", project + "/.nb/screens"));

        const Run result = run(Installer::commandLinkPath(), {"check"}, {}, environment, project);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(QString::fromUtf8(result.err),
                 QString("nubrik2: „.nb/screens“ verweist aus dem Projektordner hinaus; die Seitenprüfung schreibt dort nicht.\n"));
        QVERIFY(!QFile::exists(TestEnv::home() + "/node-ran"));
    }

    void checkNeedsASite()
    {
        const QString qa = TestEnv::home() + "/qa-check.mjs";
        writeFile(qa, "// page check");
        QSettings settings(qEnvironmentVariable("XDG_CONFIG_HOME") + "/nubrik2/nubrik2.conf", QSettings::IniFormat);
        // With the page check configured, the missing index.html is what the command has to
        // complain about.
        settings.setValue("qaScript", qa);
        settings.sync();
        const Run result = run(Installer::commandLinkPath(), {"check"}, {}, environment, TestEnv::home());
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(QString::fromUtf8(result.err), QString("nubrik2: Noch keine fertige Seite (index.html) gefunden.\n"));
    }

    // The three scripts speak the real server's protocol: token, headers and body arrive.
    void scriptsReachTheHookServer()
    {
        HookServer hookServer(0);
        QList<QJsonObject> received;
        hookServer.setOnHook([&received](const QJsonObject& request, const HookServer::Reply& reply) {
            received.append(request);
            // Echoing the path lets each script's output show which endpoint it reached.
            reply("answer for " + request.value("_path").toString());
        });
        hookServer.start();
        environment.insert("NUBRIK2_PORT", QString::number(hookServer.listeningPort()));
        environment.insert("NUBRIK2_TASK", "3f2a9c1b");

        const QByteArray event = R"({"hook_event_name":"Stop","session_id":"s1"})";
        QCOMPARE(run(Installer::hookPath(), {"--agent", "codex"}, event, environment).out, QByteArray("answer for /hook"));
        QCOMPARE(run(Installer::statusPath(), {}, R"({"session_id":"s1"})", environment).out,
                 QByteArray("answer for /status"));
        const Run command = run(Installer::commandLinkPath(), {"add", "Titel"}, {}, environment, TestEnv::home());
        // The command ends its output with a newline, while the hook and the status line above
        // print the answer as it came.
        QCOMPARE(command.out, QByteArray("answer for /api\n"));
        QCOMPARE(command.exitCode, 0);

        QCOMPARE(received.size(), 3);
        QCOMPARE(received[0].value("hook_event_name").toString(), QString("Stop"));
        // The keys with an underscore are not in the bodies sent; the server adds them from the
        // request's path and headers.
        QCOMPARE(received[0].value("_agent").toString(), QString("codex"));
        QCOMPARE(received[0].value("_task").toString(), QString("3f2a9c1b"));
        QCOMPARE(received[1].value("_agent").toString(), QString("claude"));
        QCOMPARE(received[2].value("action").toString(), QString("add"));
        QCOMPARE(received[2].value("title").toString(), QString("Titel"));
    }

    // Only a refused token asks for a restart; a request Nubrik could not read says so.
    void commandNamesWhyNubrikRefused_data()
    {
        QTest::addColumn<QString>("call"); // a shell line that runs nubrik2 as "$0"
        QTest::addColumn<bool>("rightToken");
        QTest::addColumn<QString>("message");
        // \351 is the single byte 0xE9, which is not valid UTF-8 at the end of a text. A shell has
        // to produce it, because a QString argument could not carry it. The first argument after
        // the -c text becomes "$0".
        QTest::newRow("not UTF-8") << R"x(exec "$0" add "$(printf 'Caf\351')")x" << true
                                   << "NUBRIK konnte die Anfrage nicht lesen – bitte den Text prüfen (nur gültiges UTF-8, "
                                      "höchstens 8 MB).";
        QTest::newRow("token refused") << R"x(exec "$0" add Titel)x" << false
                                       << "NUBRIK hat die Anfrage abgelehnt – bitte NUBRIK neu starten.";
    }
    void commandNamesWhyNubrikRefused()
    {
        QFETCH(QString, call);
        QFETCH(bool, rightToken);
        QFETCH(QString, message);
        // The script keeps sending the installed token; for the refused case the server is made to
        // expect a different one.
        const QString expected = rightToken ? token : QString(64, 'f');
        HookServer hookServer(0, [expected] { return expected; });
        bool handled = false;
        hookServer.setOnHook([&handled](const QJsonObject&, const HookServer::Reply& reply) {
            handled = true;
            reply("{}");
        });
        hookServer.start();
        environment.insert("NUBRIK2_PORT", QString::number(hookServer.listeningPort()));
        const Run result = run("/bin/sh", {"-c", call, Installer::commandLinkPath()}, {}, environment, TestEnv::home());
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(QString::fromUtf8(result.err), "nubrik2: " + message + "\n");
        // Both refusals have to happen before the handler is called, so no half-read or
        // unauthorised request takes effect.
        QVERIFY(!handled);
    }

    // The check behind the scripts: whose listener takes connections to 127.0.0.1 on the port.
    void listenerOwnerIsReadFromTheSocketTables_data()
    {
        QTest::addColumn<QStringList>("tcp");  // "address:port state uid" per socket
        QTest::addColumn<QStringList>("tcp6");
        QTest::addColumn<bool>("ours");
        const QString me = QString::number(::geteuid());
        const QString other = QString::number(::geteuid() + 1);
        const QString v6any = "00000000000000000000000000000000:BAD0";
        QTest::newRow("ours on loopback") << QStringList{"0100007F:BAD0 0A " + me} << QStringList() << true;
        QTest::newRow("ours on every address") << QStringList{"00000000:BAD0 0A " + me} << QStringList() << true;
        QTest::newRow("ours on IPv6 any") << QStringList() << QStringList{v6any + " 0A " + me} << true;
        QTest::newRow("ours on mapped loopback")
            << QStringList() << QStringList{"0000000000000000FFFF00000100007F:BAD0 0A " + me} << true;
        QTest::newRow("nobody listens") << QStringList() << QStringList() << false;
        QTest::newRow("stranger on loopback") << QStringList{"0100007F:BAD0 0A " + other} << QStringList() << false;
        QTest::newRow("stranger on every address") << QStringList{"00000000:BAD0 0A " + other} << QStringList() << false;
        // A listener on the IPv6 any address may take IPv4 connections as well, so one of another
        // user spoils the result even with our own on loopback.
        QTest::newRow("stranger on IPv6 any besides ours")
            << QStringList{"0100007F:BAD0 0A " + me} << QStringList{v6any + " 0A " + other} << false;
        QTest::newRow("stranger on another address")
            << QStringList{"0100007F:BAD0 0A " + me, "0501A8C0:BAD0 0A " + other} << QStringList() << true;
        QTest::newRow("ours only connected") << QStringList{"0100007F:BAD0 01 " + me} << QStringList() << false;
        QTest::newRow("ours on another port") << QStringList{"0100007F:BAD1 0A " + me} << QStringList() << false;
    }
    void listenerOwnerIsReadFromTheSocketTables()
    {
        QFETCH(QStringList, tcp);
        QFETCH(QStringList, tcp6);
        QFETCH(bool, ours);
        // Writes a table in the layout of /proc/net/tcp, header line included, from the short form
        // of the rows. With no sockets only the header remains.
        const auto table = [](const QString& path, const QStringList& sockets) {
            QByteArray text = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
            for (qsizetype i = 0; i < sockets.size(); ++i) {
                const QStringList f = sockets[i].split(' ');
                // Each arg() fills the lowest numbers left: the index, then address and state
                // together, then the user id, then an inode number. "0100007F:BAD0 0A 0" as first
                // socket begins "   0: 0100007F:BAD0 00000000:0000 0A".
                text += QString("%1: %2 00000000:0000 %3 00000000:00000000 00:00000000 00000000 %4        0 %5 1 0 100 0 0 10 0\n")
                            .arg(i, 4).arg(f[0], f[1]).arg(f[2], 5).arg(1000 + i).toUtf8();
            }
            TestEnv::writeFile(path, text);
            return path;
        };
        // The port is set after the file is sourced, so a value from there can't win. The function
        // is the last command, which makes its result the exit code of the shell.
        const QString line = ". \"$1\"; port=47824; listener_is_ours \"$2\" \"$3\"";
        const Run result = run("/bin/sh", {"-c", line, "sh", AppHome::supportDir() + "/nubrik-env.sh",
                                           table(TestEnv::home() + "/tcp", tcp), table(TestEnv::home() + "/tcp6", tcp6)},
                               {}, environment);
        QCOMPARE(result.exitCode, ours ? 0 : 1);
    }

    // Another user listening on the port while Nubrik is down: nothing reaches it, and each
    // script behaves as when Nubrik is not running.
    void strangerOnThePortGetsNothing_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("hook") << "nubrik-hook.sh" << QStringList() << 0 << "";
        QTest::newRow("status line") << "nubrik-statusline.sh" << QStringList() << 0 << "";
        QTest::newRow("command") << "nubrik" << QStringList{"add", "Titel"} << 1
                                 << "nubrik2: NUBRIK läuft nicht – bitte NUBRIK starten.\n";
    }
    void strangerOnThePortGetsNothing()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        // Changing to another user in the child needs root.
        if (::geteuid() != 0)
            QSKIP("only root can listen as another user");
        StrangerListener stranger;
        QVERIFY(stranger.port);
        environment.insert("NUBRIK2_PORT", QString::number(stranger.port));
        const Run result = run(AppHome::supportDir() + "/" + script, arguments,
                               R"({"session_id":"s1"})", environment, TestEnv::home());
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(QString::fromUtf8(result.err), error);
        // Has to come after the script has finished, since received() ends the listener.
        QCOMPARE(stranger.received(), QByteArray());
    }

    void hookNamesTheAgentsTerminal()
    {
        const QString script = QStandardPaths::findExecutable("script");
        if (script.isEmpty())
            QSKIP("no `script` to run the hook in a pseudo-terminal");
        // The hook's input is the pipe from printf and not the terminal, so it has to find the
        // terminal by other means than its input.
        const QString line = "printf '{}' | '" + Installer::hookPath() + "'";
        // -e makes `script` return the exit code of the hook, -q drops its own messages, and the
        // recording goes to /dev/null.
        const Run result = run(script, {"-qec", line, "/dev/null"}, {}, environment);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(server.requests.size(), 1);
        const QByteArray tty = server.requests.first().headers.value("x-nubrik-tty");
        // The header carries the name without /dev/, for example pts/3.
        QVERIFY2(QRegularExpression("^pts/[0-9]+$").match(QString::fromUtf8(tty)).hasMatch(), tty.constData());
    }

private:
    static QByteArray readFile(const QString& path)
    {
        // A file that can't be opened reads as empty.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        // Creates missing parent folders, so a nested path such as stil/muster.html can be written
        // in one call; an existing file is replaced.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    // Keeps the same port through all tests; `reply` keeps its last value until a test sets
    // another.
    InstallerFakeServer server;
    QString token;
    QString curlArgs;
    // Rebuilt by init() from the system environment, so tests may change it freely.
    QProcessEnvironment environment;
};

NUBRIK_TEST(InstallerScriptTests);
#include "InstallerScriptTests.moc"
