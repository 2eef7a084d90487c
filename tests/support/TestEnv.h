#pragma once
#include <QString>
#include <QTemporaryDir>
#include <memory>

// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR at a fresh temporary folder,
// so no test ever touches the real ~/.nubrik2, ~/.claude or ~/.codex.
class TestEnv {
public:
    static void freshHome();
    static QString home();
    static QString fixture(const QString& relative);
    // tests/fixtures/bin first on PATH, so fake tools answer instead of real ones.
    static void useFakeTools();
    // Writes an executable script into a new temp folder and returns its path.
    static QString writeScript(const QString& name, const QByteArray& body);
    // Writes a file, making its folders; a failure fails the running test.
    static void writeFile(const QString& path, const QByteArray& content);
    // A file's content, empty when it cannot be read. This and `mode` wait for the serial
    // writer first, so they see what the code under test asked to save.
    static QByteArray readBytes(const QString& path);
    static QString readText(const QString& path) { return QString::fromUtf8(readBytes(path)); }
    // A loopback port nothing listens on right now.
    static quint16 freePort();
    // The Unix permission bits of a file, e.g. 0600.
    static int mode(const QString& path);
};
