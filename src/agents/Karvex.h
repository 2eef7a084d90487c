#pragma once
#include "agents/AgentReview.h"
#include "core/Defaults.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QSet>
#include <QUrl>
#include <functional>
#include <optional>

class QProcess;

// Runs the outside review tool `karvex` on finished claude sessions and keeps what it says per
// session id for the lifetime of the process; also starts the tool's local replay viewer and
// opens a session's replay page in the browser. Main thread only; the tool runs in the background.
class Karvex : public QObject {
    Q_OBJECT
public:
    // The outcome of one blocking run of the tool.
    struct ExecResult {
        int status = -1; // -1 when it could not start or did not end by itself
        QString standardOutput;
        QString standardError;
        bool timedOut = false;
    };

    // How long one review may take before the tool is stopped.
    static constexpr int kReviewTimeoutMs = 120'000;
    // How long the viewer may take to print its address.
    static constexpr int kViewerStartMs = 20'000;

    static Karvex& shared();
    // A store of its own (tests); reads the path from the settings like the shared one.
    explicit Karvex(QObject* parent = nullptr);
    ~Karvex() override;

    const QHash<QString, AgentReview>& reviews() const { return reviewMap; }
    const QSet<QString>& loading() const { return loadingSet; }
    const QHash<QString, QString>& errors() const { return errorMap; }
    std::optional<AgentReview> storedReview(const QString& sessionID) const;

    // The full path of the executable; every assignment is saved as "karvexPath".
    QString path() const { return toolPath; }
    void setPath(const QString& path);

    // Whether the path names an executable file. Looks at the disk.
    bool installed() const;

    QProcess* viewer() const { return viewerProcess; }
    std::optional<QUrl> viewerURL() const { return viewerAddress; }

    // Reviews the session in the background unless a review is stored or running and `force`
    // is not set. The outcome lands in `reviews` or, as a German text, in `errors`.
    void review(const QString& sessionID, bool force);
    // Opens the session's replay page in the browser, starting the viewer first when needed.
    void replay(const QString& sessionID);
    // Asks a viewer this app started to terminate and forgets it (at quit).
    void stopViewer();

    // Runs the tool and waits for it, reading both output streams to their ends. After
    // `timeoutMs` the tool's process group is stopped. For background threads.
    static ExecResult exec(const QString& path, const QStringList& arguments, int timeoutMs = kReviewTimeoutMs);
    // The app's environment without network use and with a fixed search path in front.
    static QProcessEnvironment env();
    // The first installed of the usual places, else the first of them.
    static QString defaultPath();
    // The viewer's base address asking for the claude session `sessionID`.
    static QUrl replayURL(const QUrl& base, const QString& sessionID);
    // The German text for a review that gave no result.
    static QString failureMessage(const ExecResult& result);
    // Ids that may be handed to the tool: letters, digits, "_" and "-", not leading with "-".
    static bool isValidSessionID(const QString& sessionID);

    static const Defaults::Key kPathKey;
    static const QString kNotFound;
    static const QString kViewerFailed;
    static const QString kInvalidSession;

signals:
    // Any of `reviews`, `loading`, `errors` or `path` changed.
    void changed();

private:
    using ViewerDone = std::function<void(std::optional<QUrl>)>;

    // Sets an error and gives false when the tool or the id cannot be used.
    bool checkUsable(const QString& sessionID);
    void setError(const QString& sessionID, const QString& message);
    void applyReview(const QString& sessionID, const ExecResult& result);
    void ensureViewer(const QString& tool, ViewerDone done);
    void readViewer();
    void finishViewerStart(std::optional<QUrl> address);
    void openReplay(const QString& sessionID, std::optional<QUrl> base);

    QHash<QString, AgentReview> reviewMap;
    QSet<QString> loadingSet;
    QHash<QString, QString> errorMap;
    QString toolPath;

    QPointer<QProcess> viewerProcess;
    std::optional<QUrl> viewerAddress;
    // While the viewer is starting: its output so far and who waits for the address.
    QByteArray viewerOutput;
    QList<ViewerDone> viewerWaiting;
};
