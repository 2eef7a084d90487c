// Three design drafts drawn at once by a stand-in `claude` whose runs take 2, 4 and 6 s: the
// runs' start times (goal: within 1 s of each other), the end of the writing phase (goal about
// 6 s, at most 7 s; one after the other would take 12 s) and the longest the main thread went
// without coming round to its event loop (goal at most 16 ms).
#include "BenchKit.h"
#include "FakeLoginShell.h"
#include "agents/AgentEnv.h"
#include "funnel/assist/DesignDrafts.h"
#include "records/Project.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <thread>

namespace {
void writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size())
        std::exit(1);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A `claude` that sleeps by the draft's starting point and notes when it started.
QByteArray fakeClaude(const QString& log)
{
    return "#!/bin/sh\ndate +%s.%N >> '" + log.toUtf8() + "'\ncase \"$*\" in\n"
           "*Typografie*) sleep 2 ;;\n*Motiv*) sleep 4 ;;\n*) sleep 6 ;;\nesac\n"
           "printf '%s' '<!doctype html><html><p>x</p></html>'\n";
}
}

int main(int argc, char** argv)
{
    BenchKit::Home home(BenchKit::Folders::shared);
    QCoreApplication app(argc, argv);
    const QString bin = home.path() + QStringLiteral("/bin");
    const QString starts = home.path() + QStringLiteral("/starts.log");
    QDir().mkpath(bin);
    writeScript(bin + QStringLiteral("/claude"), fakeClaude(starts));
    // The photographs are not measured: a page check that finds nothing.
    writeScript(bin + QStringLiteral("/node"), "#!/bin/sh\nexit 0\n");
    FakeLoginShell shell;
    shell.usePath({bin});
    // As in the app after its launch probe: claude looked up off the main thread.
    std::thread([] { AgentEnv::find(QStringLiteral("claude")); }).join();

    Project project;
    project.name = QStringLiteral("Bank");
    project.path = home.path() + QStringLiteral("/projekt");
    QDir().mkpath(project.path);
    QFile texts(project.path + QStringLiteral("/TEXTE.md"));
    if (!texts.open(QIODevice::WriteOnly) || texts.write("# Start\nText.") < 0)
        return 1;
    texts.close();

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestStall = 0;
    qint64 stallAt = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (now - last > longestStall) {
            longestStall = now - last;
            stallAt = now;
        }
        last = now;
    });
    double writingEnded = -1;
    QObject::connect(&DesignDrafts::shared(), &DesignDrafts::changed, [&] {
        const DesignDrafts::State state = DesignDrafts::shared().state(project.id);
        if (std::holds_alternative<DesignDrafts::Checking>(state) && writingEnded < 0)
            writingEnded = double(clock.elapsed()) / 1000;
        if (!DesignDrafts::shared().busy(project.id))
            QCoreApplication::quit();
    });
    clock.start();
    beat.start(1);
    DesignDrafts::shared().generate(project);
    QCoreApplication::exec();

    QFile log(starts);
    QList<double> times;
    if (log.open(QIODevice::ReadOnly))
        for (const QByteArray& line : log.readAll().split('\n'))
            if (!line.isEmpty())
                times.append(line.toDouble());
    std::sort(times.begin(), times.end());
    std::printf("runs started: %lld, spread of their start times %.2f s (goal within 1 s)\n",
                static_cast<long long>(times.size()), times.isEmpty() ? 0.0 : times.last() - times.first());
    std::printf("writing phase ended after %.2f s (goal about 6 s, at most 7 s)\n", writingEnded);
    std::printf("longest main-thread stall: %lld ms, ending %.2f s after the start (goal at most 16 ms)\n",
                static_cast<long long>(longestStall), double(stallAt) / 1000);
    std::printf("drafts: %lld\n", static_cast<long long>(DesignDrafts::have(project).size()));
    return 0;
}
