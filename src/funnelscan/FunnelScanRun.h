#pragma once
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class FunnelScanProcess;

// Runs the scan script, one scan at a time in the whole app, and publishes its progress: the
// step, the thumbnails of the captured pages, the closing text. Main thread only; every change
// is announced with `changed()`, at most once per batch of progress lines. An abort asks the
// script to stop and keep its capture; a script that does not end in time is stopped with its
// whole process group, and so is one that stops reporting progress. Texts from the script are
// cut to `FunnelScanEngine::kMaxPageText` characters.
class FunnelScanRun : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString url;
        QString out; // the scan's folder, "<project>/funnelhack" on the funnel-hack page
        int maxSteps = 12;
        bool optin = false; // the user allowed one sign-up with a throw-away mailbox
        bool video = false;
        QString videoEncoder = QStringLiteral("auto");
        QStringList extra; // appended verbatim
        QHash<QString, QString> env;

        bool operator==(const Options&) const = default;
    };

    // One captured step as the script reported it.
    struct Thumb {
        QString id;
        QString title;
        QString kind;
        QString path; // the thumbnail image file

        bool operator==(const Thumb&) const = default;
    };

    static constexpr std::chrono::milliseconds kAbortGrace{20000};
    static constexpr std::chrono::milliseconds kKillGrace{5000};
    static constexpr std::chrono::milliseconds kStopStep{2000};
    // The script's own step time-out and video length when the arguments name none.
    static constexpr std::chrono::seconds kStepTimeout{30};
    static constexpr std::chrono::seconds kVideoLength{20};

    static FunnelScanRun& shared();
    // Where `start` finds `node`; the login shell's search path by default, tests replace it.
    static std::function<std::optional<QString>()>& nodeFinder();

    // The script's arguments, its path first.
    static QStringList arguments(const Options& options);
    // How long a scan may report nothing before it counts as hung and is stopped: twice the
    // longest a step works without a progress line (its time-out, plus its video's length).
    static std::chrono::milliseconds quietLimit(const Options& options);

    bool running() const { return process != nullptr; }
    int step() const { return stepNumber; }
    int total() const { return stepTotal; }
    const QString& message() const { return messageText; }
    const QString& phase() const { return phaseWord; }
    const QList<Thumb>& thumbs() const { return thumbList; }
    std::optional<int> exitCode() const { return lastExit; }
    const std::optional<QString>& finalMessage() const { return closingText; }
    const std::optional<QString>& outDir() const { return outFolder; }
    bool aborting() const { return abortAsked; }

    // Called on the main thread at the end of every launched scan: exit code, closing text.
    std::function<void(int, const QString&)> onFinish;
    // How long a script may take to honour an abort before its group is stopped.
    std::chrono::milliseconds abortGrace = kAbortGrace;

    // True when the script was launched. False without a change while a scan runs; false with
    // `exitCode` and `finalMessage` set when `node` is missing (2, the setup assistant opens)
    // or the process cannot start (1).
    bool start(const Options& options);
    // Asks the running script to stop and keep its partial result; nothing while idle.
    void abort();
    // Stops the running script's whole group at once: interrupt, terminate `kStopStep` later,
    // kill after as long again. Its end arrives as for any other scan; nothing while idle.
    void stop();
    // Clears the last scan's result while no scan runs.
    void reset();
    // Applies one progress object of the script (or of the screenshot mode).
    void handle(const QJsonObject& progress);
    // On quit: terminates the running script's group at once and waits, with the event loop
    // running, at most `kKillGrace` for it to end; then kills what is left.
    void stopForQuit();

signals:
    void changed();

private:
    FunnelScanRun() = default;
    void handleBatch(const QList<QJsonObject>& batch);
    void apply(const QJsonObject& progress);
    void applyStep(const QJsonObject& progress);
    void finish(int status);
    void stopGroup();
    void stopHungScan();

    std::shared_ptr<FunnelScanProcess> process;
    QTimer abortTimer;
    QTimer quietTimer;
    std::optional<QString> hungText; // the closing text of a scan stopped for saying nothing
    int stepNumber = 0;
    int stepTotal = 12;
    QString messageText;
    QString phaseWord;
    QList<Thumb> thumbList;
    std::optional<int> lastExit;
    std::optional<QString> closingText;
    std::optional<QString> outFolder;
    bool abortAsked = false;
};
