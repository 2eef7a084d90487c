#include "DictationFakes.h"
#include "TestRegistry.h"
#include "sessions/DictationDelivery.h"
#include "sessions/views/TerminalDictationButton.h"
#include "platform/Clipboard.h"
#include "platform/Tmux.h"
#include "agents/AgentSession.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {
constexpr int kWaitMs = 15000;
}

// The terminal button on a private tmux server: the text is typed while the agent runs in the
// session's pane, and lands on the clipboard once a shell runs there instead.
class TerminalDictationTests : public QObject {
    Q_OBJECT

    QByteArray originalPath;
    std::unique_ptr<QTemporaryDir> bin;
    QStringList clipboard;
    QStringList notices;
    std::function<void(const QString&, const QString&)> savedNotify;

    QString typedLog() const { return TestEnv::home() + "/typed.log"; }

    // A fake agent named `name` that writes the one line it reads to the log and ends.
    QString fakeAgent(const QString& name)
    {
        const QString path = bin->filePath(name);
        TestEnv::writeFile(path, "#!/bin/sh\ntouch \"$HOME/agent-ready\"\nread -r line; printf '%s\\n' \"$line\" >> '"
                                     + typedLog().toUtf8() + "'\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Dictates `said` with the session's button and lets the recogniser finish.
    void dictate(AgentSession& session, const QString& said)
    {
        FakeDictation fake;
        TerminalDictationButton button(&session, false);
        QVERIFY(button.isEnabled());
        button.click();
        QVERIFY(button.isMine());
        button.click();
        fake.recognizer()->finish(said);
    }

private slots:
    void initTestCase()
    {
        const QString tmux = QStandardPaths::findExecutable("tmux");
        QVERIFY2(!tmux.isEmpty(), "tmux is needed for these tests");
        originalPath = qgetenv("PATH");
        bin = std::make_unique<QTemporaryDir>();
        QFile::link(tmux, bin->filePath("tmux"));
        QFile::link(TestEnv::fixture("bin/x-terminal-emulator"), bin->filePath("x-terminal-emulator"));
        qputenv("PATH", bin->path().toUtf8() + ":/usr/bin:/bin");
        Tmux::setSocketName(QString("nubrik-dictation-%1").arg(::getpid()));
        savedNotify = DictationDelivery::notifyLink();
        DictationDelivery::notifyLink() = [this](const QString& title, const QString& body) { notices << title + ": " + body; };
        Clipboard::upcalls().setText = [this](const QString& text) { clipboard.append(text); };
    }
    void cleanupTestCase()
    {
        Tmux::killServer();
        qputenv("PATH", originalPath);
        DictationDelivery::notifyLink() = savedNotify;
        Clipboard::upcalls() = {};
    }

    void textReachesTheAgentOnly()
    {
        qputenv("TMUX_TMPDIR", TestEnv::home().toUtf8());
        const QString agent = fakeAgent("claude");
        const Tmux::Pane pane = Tmux::newWindow(TestEnv::home(), "agent", "'" + agent + "'; exec /bin/sh");
        AgentSession session("s", TestEnv::home(), Agent::claude);
        session.tty = pane.tty.mid(QStringLiteral("/dev/").size());
        // Started the way Nubrik starts agents: as the child of the pane's shell line.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(TestEnv::home() + "/agent-ready"), kWaitMs);

        dictate(session, "hallo");
        QTRY_COMPARE_WITH_TIMEOUT(TestEnv::readText(typedLog()), QString("hallo\n"), kWaitMs);
        QVERIFY(clipboard.isEmpty());

        // The agent has ended and a shell holds the pane: the text must not run as a command.
        QTRY_COMPARE_WITH_TIMEOUT(Tmux::run({"display-message", "-p", "-t", pane.id, "#{pane_current_command}"}).output,
                                  QString("sh"), kWaitMs);
        dictate(session, "rm -rf weg");
        QTRY_COMPARE_WITH_TIMEOUT(clipboard, QStringList{"rm -rf weg"}, kWaitMs);
        QCOMPARE(notices, QStringList{"Diktat kopiert: " + DictationDelivery::kNoTerminalBody});
        QCOMPARE(TestEnv::readText(typedLog()), QString("hallo\n"));
    }
};

NUBRIK_TEST(TerminalDictationTests);
#include "TerminalDictationTests.moc"
