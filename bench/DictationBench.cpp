// Dictation: the level metering of one 1024-frame buffer (best of many, goal ≤ 20 µs), and the
// longest main-thread stall while a recogniser program takes 60 s of synthetic speech at real
// time (goal ≤ 16 ms). The recogniser is a shell stand-in that reads all audio and prints a
// growing line every half second, like a real one would.
#include "ui/Dictation.h"
#include "core/Defaults.h"
#include "platform/AudioInput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <cmath>
#include <cstdio>

namespace {
constexpr int kFrames = 1024;
constexpr int kSeconds = 60;

QByteArray speechBuffer(int index)
{
    QByteArray pcm(kFrames * 2, Qt::Uninitialized);
    for (int i = 0; i < kFrames; ++i) {
        const double t = double(index * kFrames + i) / AudioInput::kSampleRate;
        const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 3 * t);
        qToLittleEndian(qint16(12000 * envelope * std::sin(2 * M_PI * 220 * t)), pcm.data() + 2 * i);
    }
    return pcm;
}

// Audio at real-time pace: one 1024-frame buffer every 64 ms.
class SyntheticSpeech : public AudioInput {
public:
    bool start() override
    {
        connect(&pace, &QTimer::timeout, this, [this] { Q_EMIT audio(speechBuffer(sent++)); });
        pace.start(1000 * kFrames / kSampleRate);
        return true;
    }
    void stop() override { pace.stop(); }

private:
    QTimer pace;
    int sent = 0;
};

void meter()
{
    const QByteArray pcm = speechBuffer(7);
    double best = 1e9;
    volatile double sink = 0;
    for (int round = 0; round < 2000; ++round) {
        QElapsedTimer timer;
        timer.start();
        sink = sink + Dictation::rawLevel(pcm);
        best = std::min(best, timer.nsecsElapsed() / 1000.0);
    }
    std::printf("metering one 1024-frame buffer: %.2f µs (goal ≤ 20 µs)\n", best);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    Defaults::shared().reload();
    meter();

    const QString program = home.filePath("recognizer");
    QFile script(program);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\n(n=0; while :; do n=$((n+1)); printf 'Wort %s\\n' \"$n\"; sleep 0.5; done) &\n"
                 "cat > /dev/null\nkill $!\necho 'fertig'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Defaults::shared().set(Dictation::kRecognizerKey, program);
    Dictation& dictation = Dictation::shared();
    dictation.seams().audio = [] { return std::make_unique<SyntheticSpeech>(); };
    dictation.seams().hasMicrophone = [] { return true; };

    qint64 longest = 0;
    QElapsedTimer gap;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.restart());
    });
    int partials = 0;
    dictation.start(QString(), false, [&](const QString&) { ++partials; }, [&](const QString& text) {
        std::printf("%d partial texts, final \"%s\"\n", partials, qPrintable(text));
        std::printf("longest main-thread gap over %d s: %lld ms (goal ≤ 16 ms, 1 ms probe)\n", kSeconds, longest);
        QCoreApplication::quit();
    });
    gap.start();
    probe.start(1);
    QTimer::singleShot(kSeconds * 1000, [&] { dictation.stop(); });
    return app.exec();
}
