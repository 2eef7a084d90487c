/*
 * Tests opening, focusing and typing into tmux windows, and the choice and launch of the terminal
 * program that shows them. Requests go through TerminalControl, whose answers arrive by callback,
 * so the helpers keep the event loop running until one comes and then ask the tmux server directly
 * what really happened. The fake terminal writes each launch to a log, which shows whether a
 * window was opened for the user. Every test has its own home, socket and program folder, and
 * cleanup ends its server and restores the search path.
 */
#include "FakeAgents.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/TerminalControl.h"
#include "core/AppEvents.h"
#include "platform/TerminalEmulator.h"
#include "platform/Tmux.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <utility>
#include <unistd.h>

// Lets a Purpose be stored in a QVariant and used as a column of the data tables.
Q_DECLARE_METATYPE(TerminalControl::Purpose)

namespace {
constexpr int kWaitMs = 15000;
// Prints each line it receives as got<...>, so the screen shows exactly where a typed line began
// and ended. The -r keeps backslashes as they are; read itself strips blanks at both ends of the
// line.
const QString kReadLoop = QStringLiteral("while read -r l; do printf 'got<%s>\\n' \"$l\"; done");
}

// Every test talks to a private tmux server of its own, with only tmux and the fake terminal
// programs it names on the search path, so no real terminal window ever opens.
class TerminalControlTests : public QObject {
    Q_OBJECT

    QByteArray originalPath;
    // The real tmux, looked up before init narrows the search path to a folder that holds only
    // what the test puts there.
    QString tmuxPath;
    std::unique_ptr<QTemporaryDir> bin;
    // Goes up with each init, and so for each data row too, which gives every run a socket name of
    // its own.
    int serverCount = 0;

    // Links the one fake terminal under the given name. The log starts each launch with the name
    // it was called by, so the tests can tell which program was chosen.
    void provide(const QString& program)
    {
        QFile::link(TestEnv::fixture("bin/x-terminal-emulator"), bin->filePath(program));
    }

    QString logPath() const { return TestEnv::home() + "/terminal.log"; }

    // A missing log reads as empty, so "nothing launched yet" needs no special case, and removing
    // the file is enough to clear it.
    QString terminalLog() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The fake terminal runs detached; wait until `count` launches are logged, so a late
    // write cannot land after the log was cleared.
    void waitForLaunches(int count)
    {
        // A launch is logged with one argument per line and a blank line at its end, so counting
        // double line feeds counts the finished entries.
        QTRY_VERIFY_WITH_TIMEOUT(terminalLog().count(QStringLiteral("\n\n")) >= count, kWaitMs);
    }

    // The current window's pane, which is the one opened last.
    Tmux::Pane currentPane()
    {
        // The "=" makes tmux match the session name exactly instead of by prefix. If the session
        // is missing, the output does not split into three fields, and an empty pane is returned,
        // which the tests notice by its empty tty.
        const auto result = Tmux::run({"display-message", "-p", "-t", "=nubrik:",
                                       "#{pane_id} #{window_id} #{pane_tty}"});
        const QStringList fields = result.output.split(' ');
        return fields.size() == 3 ? Tmux::Pane{fields[0], fields[1], fields[2]} : Tmux::Pane{};
    }

    // The answer of a focus or send once it is back on the main thread; nothing when none came.
    static std::optional<bool> answerOf(const std::function<void(const TerminalControl::Answer&)>& ask)
    {
        // Shared with the callback, because an answer may still arrive after the wait has timed
        // out and this function has returned.
        auto answer = std::make_shared<std::optional<bool>>();
        ask([answer](bool done) { *answer = done; });
        return QTest::qWaitFor([&] { return answer->has_value(); }, kWaitMs) ? *answer : std::nullopt;
    }

    static std::optional<bool> focus(const QString& tty)
    {
        return answerOf([&](const TerminalControl::Answer& answer) { TerminalControl::focus(tty, answer); });
    }

    static std::optional<bool> send(const QString& text, const QString& tty)
    {
        return answerOf([&](const TerminalControl::Answer& answer) { TerminalControl::send(text, tty, answer); });
    }

    // Waits until everything asked of tmux so far is done: a refused focus answers in turn.
    static void settle() { QCOMPARE(focus(QString()), std::optional(false)); }

    // runInNewWindow is called without an answer to wait for, so settle has to come before the
    // current pane is read. Otherwise the result could still be the window opened before.
    Tmux::Pane openWindow(const QString& folder, const QString& command)
    {
        TerminalControl::runInNewWindow(folder, command);
        settle();
        return currentPane();
    }

    // Puts a tmux in place that logs its arguments and waits for the test's "go" file.
    void holdTmux()
    {
        // Each call first adds its arguments to the log as one line, so a test can see that it was
        // reached, and then polls for the "go" file. The real tmux is started by its full path,
        // since looking up "tmux" would find this script again.
        const QString script = "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + tmuxLog() + "'\n"
                               "while [ ! -e '" + TestEnv::home() + "/go' ]; do sleep 0.02; done\n"
                               "exec '" + tmuxPath + "' \"$@\"\n";
        // The entry is a link to the real tmux. It has to be removed first, because writing
        // through it would hit the program it points to.
        QFile::remove(bin->filePath("tmux"));
        TestEnv::writeFile(bin->filePath("tmux"), script.toUtf8());
        QFile::setPermissions(bin->filePath("tmux"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString tmuxLog() const { return TestEnv::home() + "/tmux.log"; }
    // The file stays in place, so calls made after the release do not wait either.
    void releaseTmux() const { TestEnv::writeFile(TestEnv::home() + "/go", ""); }

    // With -J tmux joins lines that it wrapped at the window's edge, so a long folder path is
    // still found as a single entry.
    QStringList screenLines(const Tmux::Pane& pane)
    {
        return Tmux::run({"capture-pane", "-p", "-J", "-t", pane.id}).output.split('\n');
    }

    // "/dev/pts/3" becomes "pts/3". Both forms must be accepted by focus and send, and the tests
    // use both.
    static QString shortTty(const Tmux::Pane& pane) { return pane.tty.mid(QStringLiteral("/dev/").size()); }

private slots:
    void initTestCase()
    {
        originalPath = qgetenv("PATH");
        tmuxPath = QStandardPaths::findExecutable("tmux");
        QVERIFY2(!tmuxPath.isEmpty(), "tmux is needed for these tests");
    }

    void init()
    {
        TestEnv::freshHome();
        // The process id keeps test programs running side by side apart, the counter the tests
        // within one run.
        Tmux::setSocketName(QString("nubrik-test-%1-%2").arg(::getpid()).arg(++serverCount));
        bin = std::make_unique<QTemporaryDir>();
        QFile::link(tmuxPath, bin->filePath("tmux"));
        // Nothing else is on the path, so a terminal program is found only if the test has
        // provided it.
        qputenv("PATH", bin->path().toUtf8());
        qputenv("NUBRIK_TERMINAL_LOG", logPath().toUtf8());
        // Puts the server's socket below the test's own home.
        qputenv("TMUX_TMPDIR", TestEnv::home().toUtf8());
    }

    void cleanup()
    {
        // Comes first, so that tmux calls still held back by a test can finish and do not stand in
        // the way of ending the server.
        releaseTmux();
        Tmux::killServer();
        qputenv("PATH", originalPath);
    }

    void windowRunsCommandInQuotedFolderAndKeepsShell()
    {
        provide("x-terminal-emulator");
        // Quotes, a dollar sign, backticks and a backslash: characters that a shell would act on
        // if the folder were not quoted properly on its way to the window.
        const QString folder = TestEnv::home() + "/it's \"q\" $x `y` \\z";
        QVERIFY(QDir().mkpath(folder));
        // The shell gets "ran \\in" in double quotes and turns the two backslashes into one, so
        // the screen has to show ran \in. A further round of unquoting on the way would lose that
        // one as well.
        const Tmux::Pane pane = openWindow(folder, "printf '%s<%s>\\n' \"ran \\\\in\" \"$(pwd)\"");
        QVERIFY(!pane.tty.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(screenLines(pane).contains("ran \\in<" + folder + ">"), kWaitMs);

        // The typed line contains $((6*7)), so "kept-42" can only come from a shell that ran it,
        // not from the echo of the typing. Comparing the optional with true also fails when no
        // answer came at all.
        QVERIFY(send("echo kept-$((6*7))", shortTty(pane)) == true);
        QTRY_VERIFY_WITH_TIMEOUT(screenLines(pane).contains("kept-42"), kWaitMs);

        const QString attach = QStringList{"x-terminal-emulator", "-e", "tmux", "-L", Tmux::socketName(), "-f",
                                           "/dev/null", "attach-session", "-t", "=nubrik"}
                                   .join('\n');
        QTRY_VERIFY_WITH_TIMEOUT(terminalLog().startsWith(attach + "\n\n"), kWaitMs);
    }

    // A fresh account: the agent sits in ~/.local/bin, which neither the app's search path nor
    // the login shell's names. The window finds it all the same, and so does the shell it keeps.
    void windowFindsAnAgentInLocalBin_data()
    {
        QTest::addColumn<TerminalControl::Purpose>("purpose");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("ran");
        // The shell removes the quotes and the fake agent joins its arguments with spaces, so 'a
        // b' shows up as a b.
        QTest::newRow("agent") << TerminalControl::Purpose::agent << "claude" << "claude --resume 'a b'"
                               << "claude<--resume a b>";
        QTest::newRow("login") << TerminalControl::Purpose::login << "codex" << "codex login" << "codex<login>";
    }
    void windowFindsAnAgentInLocalBin()
    {
        QFETCH(TerminalControl::Purpose, purpose);
        QFETCH(QString, program);
        QFETCH(QString, command);
        QFETCH(QString, ran);
        // A login starts nothing when no terminal program is found, so that row depends on one
        // being there.
        provide("xterm");
        // Stands in for the agent: prints the name it was called by, without its folder, followed
        // by its arguments.
        TestEnv::writeFile(TestEnv::home() + "/.local/bin/" + program,
                           "#!/bin/sh\nprintf '%s<%s>\\n' \"${0##*/}\" \"$*\"\n");
        QVERIFY(QFile::setPermissions(TestEnv::home() + "/.local/bin/" + program,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        FakeLoginShell loginShell;
        loginShell.usePath({bin->path()});
        const auto started = answerOf([&](const TerminalControl::Answer& answer) {
            TerminalControl::runWhereSeen(TestEnv::home(), command, purpose, answer);
        });
        QCOMPARE(started, std::optional(true));
        const Tmux::Pane pane = currentPane();
        QTRY_VERIFY2_WITH_TIMEOUT(screenLines(pane).contains(ran), qPrintable(screenLines(pane).join('\n')), kWaitMs);

        QVERIFY(send(program + " wieder", shortTty(pane)) == true);
        QTRY_VERIFY_WITH_TIMEOUT(screenLines(pane).contains(program + "<wieder>"), kWaitMs);
    }

    // tmux expands formats in a window's folder and name: a folder name must stay plain text.
    void folderAndWindowNameReachTmuxAsPlainText_data()
    {
        QTest::addColumn<QString>("name");
        // If tmux ran this as a command, the bare cd would go to the home folder and touch would
        // leave PWNED there, which is where the last check looks.
        QTest::newRow("command format") << "site#(cd;touch PWNED)";
        QTest::newRow("variable format") << "#{pane_id}#S";
        // tmux takes a semicolon at the end of an argument as the separator between two commands,
        // so an unescaped one would be cut from the name.
        QTest::newRow("final semicolon") << "projekt;";
        // A backslash before the final semicolon is how tmux escapes it, so a backslash that
        // belongs to the name must not be used up that way.
        QTest::newRow("escaped semicolon") << "projekt\\;";
    }
    void folderAndWindowNameReachTmuxAsPlainText()
    {
        QFETCH(QString, name);
        provide("xterm");
        const QString folder = TestEnv::home() + "/" + name;
        QVERIFY(QDir().mkpath(folder));
        const Tmux::Pane pane = openWindow(folder, "printf 'in<%s>\\n' \"$(pwd)\"");
        QVERIFY(!pane.tty.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(screenLines(pane).contains("in<" + folder + ">"), kWaitMs);
        const auto window = Tmux::run({"display-message", "-p", "-t", pane.id, "#{window_name}|#{pane_start_path}"});
        // Read back from tmux itself, because the shell's pwd shows only the folder and says
        // nothing about the window's name.
        QCOMPARE(window.output, name + "|" + folder);
        QVERIFY(!QFile::exists(TestEnv::home() + "/PWNED"));
    }

    void typedTextArrivesAsOneLiteralLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("arrived");
        // A line feed sent as it is would submit "eins" on its own, so it becomes a space.
        QTest::newRow("line feed") << "eins\nzwei" << "eins zwei";
        // The pair \r\n gives one space, the tab another, and the final \r nothing, which leaves
        // "a b c".
        QTest::newRow("carriage return and tab") << "a\r\nb\tc\r" << "a b c";
        // Taken as a key, this would interrupt the read loop instead of appearing as text.
        QTest::newRow("key name") << "C-c" << "C-c";
        QTest::newRow("enter as a word") << "Enter" << "Enter";
        QTest::newRow("leading dash") << "-l x" << "-l x";
        QTest::newRow("final semicolon") << "echo a;" << "echo a;";
        QTest::newRow("format") << "#(id)#{pane_id}" << "#(id)#{pane_id}";
        // Only the control bytes go: the escape, \x03 and \x7f are dropped, while the printable
        // rest of the colour sequence, "[31m", stays.
        QTest::newRow("control bytes dropped") << "\x1b[31mrot\x03\x7f" << "[31mrot";
        QTest::newRow("quotes and umlauts") << "it's \"grün\" $HOME" << "it's \"grün\" $HOME";
    }
    void typedTextArrivesAsOneLiteralLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, arrived);
        provide("xterm");
        const Tmux::Pane pane = openWindow(TestEnv::home(), kReadLoop);
        QVERIFY(send(text, "/dev/" + shortTty(pane)) == true);
        QTRY_VERIFY_WITH_TIMEOUT(screenLines(pane).contains("got<" + arrived + ">"), kWaitMs);
    }

    void blankTextTypesNothing()
    {
        provide("xterm");
        const Tmux::Pane pane = openWindow(TestEnv::home(), kReadLoop);
        QVERIFY(send(" \n\t \r\n", shortTty(pane)) == false);
        QVERIFY(send("\x1b\x03", shortTty(pane)) == false);
        // Sends are carried out in order, so once this line is on screen, an Enter pressed by one
        // of the refused sends would already show as got<>.
        QVERIFY(send("danach", shortTty(pane)) == true);
        QTRY_VERIFY_WITH_TIMEOUT(screenLines(pane).contains("got<danach>"), kWaitMs);
        QVERIFY(!screenLines(pane).contains("got<>"));
    }

    void focusSelectsTheWindowAndShowsTheSession()
    {
        provide("konsole");
        const Tmux::Pane first = openWindow(TestEnv::home(), "sleep 600");
        const Tmux::Pane second = openWindow(TestEnv::home(), "sleep 600");
        QVERIFY(first.windowId != second.windowId);
        QCOMPARE(currentPane(), second);
        QFile::remove(logPath());

        QVERIFY(focus(shortTty(first)) == true);
        QCOMPARE(currentPane(), first);
        QTRY_VERIFY_WITH_TIMEOUT(terminalLog().startsWith("konsole\n-e\ntmux\n"), kWaitMs);
        QVERIFY(focus(second.tty) == true);
        QCOMPARE(currentPane(), second);
    }

    // A terminal already showing the session opens no second one: it follows, and comes forward
    // (also out of the taskbar) for every new window, focus and typed line.
    void attachedTerminalFollowsAndComesForward_data()
    {
        QTest::addColumn<TerminalControl::Purpose>("purpose");
        QTest::newRow("agent") << TerminalControl::Purpose::agent;
        QTest::newRow("install") << TerminalControl::Purpose::install;
        QTest::newRow("login") << TerminalControl::Purpose::login;
    }
    void attachedTerminalFollowsAndComesForward()
    {
        QFETCH(TerminalControl::Purpose, purpose);
        // Searched in fixed folders, because the test's own search path holds no system programs.
        const QString script = QStandardPaths::findExecutable("script", {"/usr/bin", "/bin"});
        if (script.isEmpty())
            QSKIP("needs script(1) to give a tmux client a terminal");
        provide("xterm");
        const Tmux::Pane first = openWindow(TestEnv::home(), kReadLoop);
        QProcess client;
        QProcessEnvironment environment = Tmux::clientEnvironment();
        // The client runs on a pseudo terminal made by script, and tmux needs to know a terminal
        // type before it attaches.
        environment.insert("TERM", "xterm");
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(script, {"-qfc", Tmux::attachArguments().join(' '), "/dev/null"});
        QTRY_VERIFY2_WITH_TIMEOUT(Tmux::hasClient(), client.readAll().constData(), kWaitMs);
        // The first window was opened before any client was attached, so it launched the fake
        // terminal. That entry must be written before the log is cleared, or the check for an
        // empty log at the end would see it.
        waitForLaunches(1);
        QFile::remove(logPath());
        const QList<qint64> clients = Tmux::clientPids();
        QCOMPARE(clients.size(), 1);
        QList<qint64> raised;
        // Replaces the raising of real windows with a list of the process ids that would have been
        // raised.
        const auto realRaise = std::exchange(TerminalControl::seams().raise, [&raised](qint64 pid) { raised.append(pid); });
        // The seam is shared by all tests, so it is restored even when a check returns early.
        // Being declared after the list, the guard runs before the list that the recorder refers
        // to is destroyed.
        const auto restore = qScopeGuard([&realRaise] { TerminalControl::seams().raise = realRaise; });

        const QString folder = TestEnv::home() + "/seite";
        QVERIFY(QDir().mkpath(folder));
        const auto started = answerOf([&](const TerminalControl::Answer& answer) {
            TerminalControl::runWhereSeen(folder, "sleep 600", purpose, answer);
        });
        QCOMPARE(started, std::optional(true));
        QCOMPARE(raised, clients);
        // The terminal is titled after the window, which tells it apart from others of its program.
        QByteArray screen;
        // The output is collected over several reads, because the title may arrive in pieces.
        QTRY_VERIFY_WITH_TIMEOUT((screen += client.readAll()).contains(Tmux::titlePrefix().toUtf8() + "seite"),
                                 kWaitMs);
        QVERIFY(currentPane() != first);
        QVERIFY(focus(shortTty(first)) == true);
        QCOMPARE(currentPane(), first);
        QVERIFY(send("hallo", shortTty(first)) == true);
        // One entry each for the new window, the focus and the typed line; with a single client
        // that makes three.
        QCOMPARE(raised, clients + clients + clients);
        QVERIFY(terminalLog().isEmpty());
        // Ending the server makes the attached client exit, so its process is finished before the
        // QProcess is destroyed.
        Tmux::killServer();
        QVERIFY(client.waitForFinished(kWaitMs));
    }

    void unknownOrMalformedDeviceIsRefused_data()
    {
        QTest::addColumn<QString>("tty");
        // Well formed, but no pane has this device; most of the other rows fail by their form
        // alone.
        QTest::newRow("no such pane") << "pts/999999";
        QTest::newRow("empty") << "";
        QTest::newRow("parent folder") << "../pts/0";
        QTest::newRow("quote") << "pts/0\"";
        QTest::newRow("line feed") << "pts/0\n";
        QTest::newRow("letters") << "pts/x";
        QTest::newRow("other folder") << "/tmp/pts/0";
        QTest::newRow("bare tty") << "tty";
    }
    void unknownOrMalformedDeviceIsRefused()
    {
        QFETCH(QString, tty);
        QVERIFY(focus(tty) == false); // no server yet
        provide("xterm");
        const Tmux::Pane first = openWindow(TestEnv::home(), kReadLoop);
        // The second window is current from here on, so a focus that wrongly picked the first one
        // would show in currentPane.
        const Tmux::Pane second = openWindow(TestEnv::home(), "sleep 600");
        waitForLaunches(2);
        QFile::remove(logPath());
        QVERIFY(focus(tty) == false);
        QVERIFY(send("nie", tty) == false);
        QCOMPARE(currentPane(), second);
        QVERIFY(terminalLog().isEmpty());
        // This send comes after the refused one, so when "probe" is on screen, "nie" would have to
        // be there too if it had been typed.
        QVERIFY(send("probe", shortTty(first)) == true);
        QTRY_VERIFY_WITH_TIMEOUT(screenLines(first).contains("got<probe>"), kWaitMs);
        QVERIFY(!screenLines(first).contains("got<nie>"));
    }

    void emulatorPreference_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("expected");
        // The programs are listed in another order than the preferred one, so the order of
        // installing cannot produce the right answer by chance.
        QTest::newRow("debian alternative first") << QStringList{"xterm", "gnome-terminal", "x-terminal-emulator"}
                                                   << QStringList{"x-terminal-emulator", "-e"};
        // gnome-terminal takes the command after "--", where the others expect "-e".
        QTest::newRow("gnome-terminal before konsole")
            << QStringList{"konsole", "gnome-terminal"} << QStringList{"gnome-terminal", "--"};
        QTest::newRow("konsole before xterm") << QStringList{"xterm", "konsole"} << QStringList{"konsole", "-e"};
        QTest::newRow("xterm last") << QStringList{"xterm"} << QStringList{"xterm", "-e"};
    }
    void emulatorPreference()
    {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, expected);
        for (const QString& program : installed)
            provide(program);
        const auto line = TerminalEmulator::commandLine({"tmux", "attach"});
        QVERIFY(line);
        // The program comes back with its full path, followed by its own option and then the
        // command unchanged.
        QCOMPARE(*line, (QStringList{bin->filePath(expected[0]), expected[1], "tmux", "attach"}));
    }

    void withoutTerminalProgramTheAgentRunsAndTheUserLearnsHowToAttach()
    {
        QSignalSpy notices(&AppEvents::shared(), &AppEvents::userNotice);
        const Tmux::Pane pane = openWindow(TestEnv::home(), "echo unsichtbar");
        QTRY_VERIFY_WITH_TIMEOUT(screenLines(pane).contains("unsichtbar"), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, kWaitMs);
        QCOMPARE(notices[0][0].toString(), "Kein Terminalprogramm gefunden");
        QCOMPARE(notices[0][1].toString(), "Der Agent läuft trotzdem. Zum Zusehen im Terminal eingeben: tmux -L '"
                                               + Tmux::socketName() + "' attach -t 'nubrik'");
        // The window exists and runs, but with no terminal program there is nothing to show it in,
        // so the focus counts as failed.
        QVERIFY(focus(shortTty(pane)) == false);
    }

    void installOrLoginWithoutTerminalProgramStartsNothing_data()
    {
        QTest::addColumn<TerminalControl::Purpose>("purpose");
        QTest::newRow("install") << TerminalControl::Purpose::install;
        QTest::newRow("login") << TerminalControl::Purpose::login;
    }
    void installOrLoginWithoutTerminalProgramStartsNothing()
    {
        QFETCH(TerminalControl::Purpose, purpose);
        QSignalSpy notices(&AppEvents::shared(), &AppEvents::userNotice);
        const auto started = answerOf([&](const TerminalControl::Answer& answer) {
            TerminalControl::runWhereSeen(TestEnv::home(), "echo unsichtbar", purpose, answer);
        });
        QCOMPARE(started, std::optional(false));
        // Neither a session nor a notice may be left behind: unlike an agent, an install or login
        // is not started where nobody can see it.
        QVERIFY(!Tmux::run({"has-session"}).ok);
        QCOMPARE(notices.size(), 0);
    }

    // A terminal program is there but does not start: the window runs, and the notice says what.
    void unseenWindowNoticeFitsWhatRuns_data()
    {
        QTest::addColumn<TerminalControl::Purpose>("purpose");
        QTest::addColumn<QString>("body");
        QTest::newRow("agent") << TerminalControl::Purpose::agent
                               << "Der Agent läuft trotzdem. Zum Zusehen im Terminal eingeben: ";
        QTest::newRow("install") << TerminalControl::Purpose::install
                                 << "Die Installation läuft trotzdem. Zum Zusehen im Terminal eingeben: ";
        QTest::newRow("login") << TerminalControl::Purpose::login
                               << "Die Anmeldung wartet auf deine Eingabe. Dazu im Terminal eingeben: ";
    }
    void unseenWindowNoticeFitsWhatRuns()
    {
        QFETCH(TerminalControl::Purpose, purpose);
        QFETCH(QString, body);
        // The file is executable and is found as xterm, but its interpreter does not exist, so
        // starting it fails.
        TestEnv::writeFile(bin->filePath("xterm"), "#!/nirgends/sh\n");
        QVERIFY(QFile::setPermissions(bin->filePath("xterm"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QSignalSpy notices(&AppEvents::shared(), &AppEvents::userNotice);
        const auto started = answerOf([&](const TerminalControl::Answer& answer) {
            TerminalControl::runWhereSeen(TestEnv::home(), "echo unsichtbar", purpose, answer);
        });
        // The answer tells whether the window was started, not whether it can be seen, so it is
        // true even here.
        QCOMPARE(started, std::optional(true));
        QTRY_VERIFY_WITH_TIMEOUT(screenLines(currentPane()).contains("unsichtbar"), kWaitMs);
        // Checked without waiting: the notice must already have been given when the answer
        // arrives.
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0][0].toString(), "Terminalprogramm nicht gestartet");
        QCOMPARE(notices[0][1].toString(), body + "tmux -L '" + Tmux::socketName() + "' attach -t 'nubrik'");
    }

    void missingTmuxIsReported()
    {
        // The link in the test's folder is the only tmux on the search path, so removing it is the
        // same as tmux not being installed.
        QFile::remove(bin->filePath("tmux"));
        QSignalSpy notices(&AppEvents::shared(), &AppEvents::userNotice);
        TerminalControl::runInNewWindow(TestEnv::home(), "true");
        QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, kWaitMs);
        QCOMPARE(notices[0][0].toString(), "Terminal-Fenster nicht geöffnet");
        QVERIFY(notices[0][1].toString().contains("tmux ist nicht installiert"));
    }

    void mainThreadGoesOnWhileTmuxHangs()
    {
        provide("xterm");
        const Tmux::Pane pane = openWindow(TestEnv::home(), kReadLoop);
        // Put in place only after the window is open, since opening it needs a tmux that answers.
        holdTmux();
        auto typed = std::make_shared<std::optional<bool>>();
        TerminalControl::send("spät", shortTty(pane), [typed](bool done) { *typed = done; });
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(tmuxLog()), kWaitMs);
        // Asks whether an answer has arrived, not whether it was false: *typed is the optional
        // itself. The log shows that tmux has been called, and the main thread got here while that
        // call was still waiting.
        QVERIFY(!*typed);

        releaseTmux();
        QTRY_VERIFY_WITH_TIMEOUT(*typed == true, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(screenLines(pane).contains("got<spät>"), kWaitMs);
    }

    // Each send selects, types and presses Enter before the next one starts.
    void quickSendsArriveInTheirOrder()
    {
        provide("xterm");
        const Tmux::Pane pane = openWindow(TestEnv::home(), kReadLoop);
        holdTmux();
        // Both are queued while tmux is held back, so the second is already waiting before the
        // first can finish.
        TerminalControl::send("eins", shortTty(pane));
        TerminalControl::send("zwei", shortTty(pane));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(tmuxLog()), kWaitMs);
        releaseTmux();
        settle();

        QStringList keys;
        // Each logged call is one line. Of "... send-keys -t %0 -l -- eins" the section keeps what
        // follows the pane, "-l -- eins", so the list shows text and Enter in the order they were
        // sent.
        for (const QString& call : TestEnv::readText(tmuxLog()).split('\n'))
            if (call.contains("send-keys"))
                keys.append(call.section(" -t " + pane.id + " ", 1));
        QCOMPARE(keys, (QStringList{"-l -- eins", "Enter", "-l -- zwei", "Enter"}));
        QTRY_VERIFY_WITH_TIMEOUT(screenLines(pane).contains("got<zwei>"), kWaitMs);
        const QStringList lines = screenLines(pane);
        // The order must also hold on the screen; indexOf gives -1 for a missing line, so the
        // first condition makes sure that "eins" arrived at all.
        QVERIFY(lines.indexOf("got<eins>") >= 0 && lines.indexOf("got<eins>") < lines.indexOf("got<zwei>"));
    }
};

NUBRIK_TEST(TerminalControlTests);
#include "TerminalControlTests.moc"
