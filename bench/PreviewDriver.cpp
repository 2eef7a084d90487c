// The hands of nubrik-preview-release-bench inside a real `nubrik`: loaded into it with
// LD_PRELOAD (never linked into it), it calls the app's own exported functions, as its buttons
// do, on the lines the benchmark sends over the local socket named in NUBRIK_BENCH_DRIVER:
//   "add <name> <folder>"  registers a project; answers "project <id>"
//   "show <id>"            opens its preview window; answers "loaded <ms>" once both of its
//                          web views finished their first load
//   "in-process"           loads the preview module into the app, whose web views then run
//                          their engine there (as before the preview process; for comparison)
// Without that variable it does nothing. Neither it nor the variables reach the processes the
// app starts.
#include "preview/PreviewLauncher.h"
#include "preview/views/PreviewWebFrame.h"
#include "projects/ProjectStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLocalSocket>

namespace {
// Waits for the first loads of the web views the window shown next makes: each one comes
// into the window before it is asked for a page.
class LoadWatch : public QObject {
public:
    explicit LoadWatch(QLocalSocket* socket) : QObject(socket), socket(socket)
    {
        clock.start();
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* web = event->type() == QEvent::ParentChange ? qobject_cast<PreviewWebFrame*>(watched) : nullptr;
        if (web && web->parent())
            connect(web, &PreviewWebFrame::loaded, this, &LoadWatch::loaded, Qt::SingleShotConnection);
        return false;
    }

private:
    void loaded()
    {
        if (++loads < 2)
            return;
        socket->write("loaded " + QByteArray::number(clock.elapsed()) + '\n');
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QLocalSocket* socket;
    QElapsedTimer clock;
    int loads = 0;
};

void answer(QLocalSocket* socket, const QByteArray& line)
{
    const QList<QByteArray> words = line.split(' ');
    if (words.value(0) == "add" && words.size() == 3) {
        const Project project = ProjectStore::shared().addProject(QString::fromUtf8(words[1]), QString::fromUtf8(words[2]), {});
        socket->write("project " + project.id.toByteArray(QUuid::WithoutBraces) + '\n');
    } else if (const auto project = ProjectStore::shared().project(QUuid::fromString(QLatin1String(words.value(1))));
               words.value(0) == "show" && project) {
        new LoadWatch(socket);
        PreviewLauncher::show(*project);
    } else if (words.value(0) == "in-process") {
        socket->write(PreviewLauncher::load() ? "ok\n" : "failed\n");
    } else {
        socket->write("unknown\n");
    }
}

void serve(const QString& path)
{
    auto* socket = new QLocalSocket(QCoreApplication::instance());
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        while (socket->canReadLine())
            answer(socket, socket->readLine().trimmed());
    });
    socket->connectToServer(path);
}

void start()
{
    const QString path = qEnvironmentVariable("NUBRIK_BENCH_DRIVER");
    if (path.isEmpty())
        return;
    qunsetenv("NUBRIK_BENCH_DRIVER");
    qunsetenv("LD_PRELOAD");
    // Once the app's event loop runs.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [path] { serve(path); }, Qt::QueuedConnection);
}
}

Q_COREAPP_STARTUP_FUNCTION(start)
