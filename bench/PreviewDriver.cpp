// The hands of nubrik-preview-release-bench inside a real `nubrik`: loaded into it with
// LD_PRELOAD (never linked into it), it calls the app's own exported functions, as its buttons
// do, on the lines the benchmark sends over the local socket named in NUBRIK_BENCH_DRIVER:
//   "add <name> <folder>"  registers a project; answers "project <id>"
//   "show <id>"            opens its preview window; answers "loaded <ms>" once both of its
//                          views finished their first load
// Without that variable it does nothing. Neither it nor the variables reach the processes the
// app starts.
#include "preview/PreviewLauncher.h"
#include "preview/PreviewProcess.h"
#include "projects/ProjectStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <memory>

namespace {
void add(QLocalSocket* socket, const QString& name, const QString& folder)
{
    const Project project = ProjectStore::shared().addProject(name, folder, QString());
    socket->write("project " + project.id.toByteArray(QUuid::WithoutBraces) + '\n');
}

// The app's next two finished loads are the new window's two views: the benchmark opens one
// window at a time on sites nobody changes.
void show(QLocalSocket* socket, const QUuid& id)
{
    const auto project = ProjectStore::shared().project(id);
    if (!project) {
        socket->write("unknown\n");
        return;
    }
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto* waiting = new QObject(socket);
    auto loads = std::make_shared<int>(0);
    QObject::connect(&PreviewProcess::shared(), &PreviewProcess::loaded, waiting, [socket, waiting, clock, loads] {
        if (++*loads < 2)
            return;
        socket->write("loaded " + QByteArray::number(clock->elapsed()) + '\n');
        waiting->deleteLater();
    });
    PreviewLauncher::show(*project);
}

void answer(QLocalSocket* socket, const QByteArray& line)
{
    const QList<QByteArray> words = line.split(' ');
    if (words.value(0) == "add" && words.size() == 3)
        add(socket, QString::fromUtf8(words[1]), QString::fromUtf8(words[2]));
    else if (words.value(0) == "show")
        show(socket, QUuid::fromString(QLatin1String(words.value(1))));
    else
        socket->write("unknown\n");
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
