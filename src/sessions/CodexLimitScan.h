#pragma once
#include "records/RateLimits.h"

#include <QObject>
#include <QString>
#include <optional>

// Reads Codex's limits off the main thread for the store: at most one read runs at a time,
// and at most one waits behind it (a newer request replaces the waiting one). Lives on the
// main thread; `found` is emitted there and only when a read found limits.
class CodexLimitScan : public QObject {
    Q_OBJECT
public:
    explicit CodexLimitScan(QObject* parent = nullptr);

    // The session's log when given and usable, else (or when it gives nothing) the newest log.
    void request(const std::optional<QString>& transcript = std::nullopt);
    bool isBusy() const { return running; }

signals:
    void found(const RateLimits& limits);
    // After every read, whether or not it found limits.
    void finished();

private:
    void start(const std::optional<QString>& transcript);
    void done(const std::optional<RateLimits>& limits);

    bool running = false;
    std::optional<std::optional<QString>> waiting;
};
