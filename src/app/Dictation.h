#pragma once
#include <QObject>
#include <QString>
#include <functional>

// The one speech dictation engine. No German speech recogniser is wired in yet, so it is never
// available: every caller takes its "not available" path and no dictation ever starts.
class Dictation : public QObject {
    Q_OBJECT
public:
    static Dictation& shared();

    bool isAvailable() const { return false; }
    // The control whose dictation runs; empty while none does.
    const QString& owner() const { return ownerID; }
    // Starts a dictation owned by `owner` that hands each result to `onText`; false when it
    // cannot start.
    bool start(const QString& owner, std::function<void(const QString&)> onText);
    void stop();

signals:
    void changed();

private:
    Dictation() = default;
    QString ownerID;
};
