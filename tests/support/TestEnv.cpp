/*
 * Gives each test a throwaway home and the helpers to fill and inspect it. The environment
 * variables, the tmux socket name and the shared Defaults are process-wide, so freshHome switches
 * them together: it flushes pending saves, points everything at the new folder and then reloads
 * Defaults. Two function-local statics own the temporary folders, one for the current home and one
 * for the scripts. The helpers that read a file or its mode flush the serial writer first.
 */
#include "TestEnv.h"
#include "core/Defaults.h"
#include "core/SerialWriter.h"
#include "platform/Tmux.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTest>
#include <sys/stat.h>

namespace {
std::unique_ptr<QTemporaryDir>& currentHome()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

std::vector<std::unique_ptr<QTemporaryDir>>& scriptFolders()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    return dirs;
}
}

void TestEnv::freshHome()
{
    // Saves asked for by the last test land in its home, not in the next one.
    SerialWriter::shared().flush();
    Defaults::shared().flush();
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/nubrik-test-XXXXXX");
    const QString root = dir->path();
    QDir().mkpath(root + "/config");
    QDir().mkpath(root + "/runtime");
    // The XDG rules want the runtime folder open to its owner alone, mode 0700.
    QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    // Never reach the user's own Nubrik tmux server from a test.
    qputenv("TMUX_TMPDIR", (root + "/runtime").toUtf8());
    // The process id keeps test programs that run side by side on separate tmux servers.
    Tmux::setSocketName(QStringLiteral("nubrik-test-%1").arg(QCoreApplication::applicationPid()));
    // Replacing the pointer deletes the previous home, by now flushed and no longer named by the
    // environment.
    currentHome() = std::move(dir);
    Defaults::shared().reload();
}

QString TestEnv::home()
{
    return currentHome() ? currentHome()->path() : QString();
}

QString TestEnv::fixture(const QString& relative)
{
    return QStringLiteral(NUBRIK_TEST_FIXTURES) + "/" + relative;
}

void TestEnv::useFakeTools()
{
    const QByteArray bin = fixture("bin").toUtf8();
    const QByteArray path = qgetenv("PATH");
    // A second call finds the folder in front already and leaves PATH as it is.
    if (!path.startsWith(bin + ":"))
        qputenv("PATH", bin + ":" + path);
}

QString TestEnv::writeScript(const QString& name, const QByteArray& body)
{
    auto dir = std::make_unique<QTemporaryDir>();
    const QString path = dir->path() + "/" + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(body);
        file.close();
    }
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Keeps the folder, and so the script, until the process ends; a local QTemporaryDir would
    // delete both on return.
    scriptFolders().push_back(std::move(dir));
    return path;
}

int TestEnv::mode(const QString& path)
{
    SerialWriter::shared().flush();
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // Drops the file type bits: a regular file's 0100600 becomes 0600.
    return int(info.st_mode & 07777);
}

void TestEnv::writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

QByteArray TestEnv::readBytes(const QString& path)
{
    SerialWriter::shared().flush();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint16 TestEnv::freePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose; the probe closes on return and releases the port.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
