#pragma once
#include "preview/PreviewWebState.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

class PreviewChannel;
class QProcess;

// The preview process as the app sees it: this executable in its preview mode, which runs the
// web engine for the app's preview windows, so that what the engine holds goes with it. Started
// with the first web view the app asks for, it ends once the last one is closed and a short
// grace for a quick reopen has passed. It talks over a channel only the two hold; what it sends
// is checked, and anything unexpected ends it like a crash: the open web views are told why, in
// German. Main thread.
class PreviewProcess : public QObject {
    Q_OBJECT
public:
    static constexpr int kGraceMs = 10000;
    // How long an ending process may take before it is killed.
    static constexpr int kEndLimitMs = 10000;
    static inline const QString kFlag = QStringLiteral("--vorschau-prozess");
    static inline const QString crashed =
        QStringLiteral("Die Vorschau wurde unerwartet beendet. „Neu laden“ startet sie wieder.");
    // The view's text when the process did not start, for `reason`.
    static QString notStarted(const QString& reason);

    // How the process starts (the channel's descriptor number follows the arguments) and how
    // long it outlives its last web view: this executable with kFlag; tests put a stand-in here.
    struct Setup {
        QString program; // empty: this executable
        QStringList arguments{kFlag};
        int graceMs = kGraceMs;
    };
    static Setup& setup();

    static PreviewProcess& shared();

    // A new web view of the site in folder `site`, `cssWidth` CSS pixels wide; starts the process
    // unless it runs. Its window, loads, spots and failure come as signals with the number given.
    int open(const QString& site, int cssWidth);
    void follow(int web, const PreviewWebState::Inputs& inputs);
    void close(int web);
    // The running process's id; 0 while none runs.
    qint64 processId() const;

signals:
    void window(int web, quint32 window);
    void loaded(int web);
    // The spot as PreviewWebState::picked gives it.
    void picked(int web, const QString& spot);
    // The web view is gone with its process; `why` says so to the user.
    void failed(int web, const QString& why);
    // A process of the preview ended, as asked or not.
    void ended();

private:
    explicit PreviewProcess(QObject* parent);
    ~PreviewProcess() override;

    void start();
    void take(const QByteArray& line);
    // The running process went or misbehaved: it is ended and its web views fail with `why`.
    void lose(const QString& why);
    // The running process ends: asked to (its channel closes) and killed if it does not within
    // kEndLimitMs, or killed at once.
    void retire(bool gently);

    QProcess* process = nullptr;
    PreviewChannel* channel = nullptr;
    // The web views of the running process, and those of them that got their window.
    QSet<int> webs;
    QSet<int> shown;
    int lastWeb = 0;
    QTimer grace;
};
