#pragma once
#include "runs/BackgroundRuns.h"

#include <QObject>
#include <memory>

// The failure of a background run the new-session sheet started, for the main window to show
// until the user dismisses it: desktop notifications may go nowhere, and the sheet that
// started the run has closed. The newest failure replaces an older one. Main thread only.
class RunFailureNotice : public QObject {
    Q_OBJECT
public:
    explicit RunFailureNotice(QObject* parent = nullptr);

    // Follows `run`: when it fails it becomes the notice, at once when it already has.
    void follow(const BackgroundRuns::RunPtr& run);
    // The failed run on show; none before a failure and after `dismiss`.
    BackgroundRuns::RunPtr run() const { return failed; }
    // "kunde-a: Claude mit Fehler beendet".
    QString title() const;
    // The run's German reason, as its first error step says it.
    QString reason() const;
    void dismiss();

    // The reason of an ended run: its first error step, else its error output.
    static QString reasonOf(const BackgroundRuns::Run& run);

signals:
    void changed();

private:
    void ended(const QUuid& id);

    QList<std::weak_ptr<BackgroundRuns::Run>> followed;
    BackgroundRuns::RunPtr failed;
};
