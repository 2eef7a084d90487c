#pragma once
#include "dashboard/ConnectionSettings.h"

#include <QObject>
#include <optional>

// Runs the settings page's Codex jobs one at a time, each on a thread of its own (the trust
// step may wait 25 s per answer), and keeps what the Codex section shows: busy, the last
// result line and whether Nubrik's hooks are in Codex's file. A result that arrives after the
// runner is gone is dropped. Lives on the main thread.
class CodexJobRunner : public QObject {
    Q_OBJECT
public:
    // `installed` starts as CodexInstaller::isInstalled().
    explicit CodexJobRunner(QObject* parent = nullptr);

    bool busy() const { return running; }
    const std::optional<QString>& message() const { return line; }
    bool installed() const { return hooksInstalled; }

    // Starts the job unless one runs (then false and nothing happens); clears the result line.
    bool run(ConnectionSettings::CodexJob job);

signals:
    void changed();

private:
    void finished(const QString& text);

    bool running = false;
    std::optional<QString> line;
    bool hooksInstalled;
};
