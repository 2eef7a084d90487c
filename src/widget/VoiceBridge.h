#pragma once
#include "ui/VoiceState.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <limits>
#include <optional>

// The bridge to the separate voice app NB VOICE: the program "nb-voice" on the login shell's
// search path with its command-line tool "tolvo" beside it. It watches whether the app is
// installed and running and what it does, and drives it through the tool. Lookups and tool
// runs happen on the wait pool, never on the main thread; the state lives on the main thread
// and observers follow changed(), which fires only when the status really changed.
class VoiceBridge : public QObject {
    Q_OBJECT
public:
    struct Status {
        VoiceState state{VoiceState::Kind::missing, {}};
        QString model;    // the recognition model's name; empty when unknown
        QString version;  // the voice app's version; empty when unknown
        bool operator==(const Status&) const = default;
        QString label() const { return state.label(model); }
    };
    // Where the app and its tool were found.
    struct Location {
        QString app;
        QString tool;
        bool operator==(const Location&) const = default;
    };
    // The outside pieces: the real ones from the start, replaced by tests. Never empty.
    struct Seams {
        // The clock.
        std::function<qint64()> nowMs;
    };

    static constexpr int kTickMs = 1500;
    static constexpr int kUnwatchedMs = 8000;
    static constexpr double kStatusSeconds = 4;
    static constexpr double kCommandSeconds = 10;
    static constexpr int kCaptureMs = 10 * 60 * 1000;
    static constexpr int kAfterCommandMs = 300;
    static constexpr int kAfterLaunchMs = 2000;
    static inline const QString kAppName = QStringLiteral("nb-voice");
    static inline const QString kToolName = QStringLiteral("tolvo");

    static VoiceBridge& shared();
    static Seams& seams();

    const Status& status() const { return current; }
    bool capturing() const { return isCapturing; }
    // A status query is running.
    bool querying() const { return busy; }
    // What "widget.json" says: "" not installed, "an" running, "aus" installed but not running.
    QString widgetVoice() const;

    // Refreshes once and polls from then on.
    void start();
    // Someone looks at the state (the status panel is open): then it is asked every tick.
    void setWatching(bool watching);
    bool watching() const { return isWatching; }
    // Brings the status up to date in the background; at most one query runs at a time.
    void refresh();
    // One poll: refreshes while watched or recording, else when the last refresh is over 8 s old.
    void tick();

    // Runs the tool with `arguments` in the background, then refreshes.
    void send(const QStringList& arguments);
    // Starts the voice app detached, then refreshes.
    void launch();
    // The voice app's window in front, starting the app first when it is not running.
    void showWindow();
    // One dictation through the tool; `done` gets its trimmed text, unless it is empty or
    // `receiver` is gone. One capture at a time; it ends after 10 minutes at the latest.
    void capture(QObject* receiver, std::function<void(const QString&)> done);

    // The tool's "status --json" output as a status; nothing when it is not understood.
    static std::optional<Status> parse(const QByteArray& output);
    // The app and its tool on the login shell's search path. Blocks (search-path probe).
    static std::optional<Location> locate();
    // Whether a process of this user named exactly "nb-voice" runs. Reads /proc.
    static bool isRunning();

signals:
    void changed();

private:
    VoiceBridge();
    void setStatus(const Status& status);
    qint64 now() const;

    QTimer timer;
    Status current;
    std::optional<Location> location;
    qint64 lastMs = std::numeric_limits<qint64>::min() / 2;
    bool isWatching = false;
    bool busy = false;
    bool isCapturing = false;
};
