#pragma once
#include "TestEnv.h"
#include "ui/Dictation.h"
#include "core/Defaults.h"
#include "platform/AudioInput.h"
#include "platform/Recognizer.h"

#include <QPointer>
#include <QtEndian>
#include <cmath>

// A recogniser the test speaks for: it says what the test tells it and records what it got.
class FakeRecognizer : public Recognizer {
    Q_OBJECT
public:
    bool started = false;
    bool ended = false;
    bool cancelled = false;
    QByteArray audio;

    void start() override { started = true; }
    void appendAudio(const QByteArray& pcm) override { audio += pcm; }
    void endAudio() override { ended = true; }
    void cancel() override { cancelled = true; }

    void say(const QString& text) { Q_EMIT partialText(text); }
    void finish(const QString& text) { Q_EMIT finalText(text); }
};

// A microphone that records nothing by itself; the test hands it audio.
class FakeAudio : public AudioInput {
    Q_OBJECT
public:
    bool running = false;
    bool start() override { return running = true; }
    void stop() override { running = false; }
    void hear(const QByteArray& pcm) { Q_EMIT audio(pcm); }
};

// 1024 samples of a constant 16-bit PCM signal at `dbfs` (RMS, relative to full scale).
inline QByteArray tone(double dbfs, int samples = 1024)
{
    const auto value = qint16(std::min(32767L, std::lround(std::pow(10.0, dbfs / 20) * 32768.0)));
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i)
        qToLittleEndian(qint16(i % 2 ? value : -value), pcm.data() + 2 * i);
    return pcm;
}

// The engine with fake outside pieces and a settable clock; puts the real ones back at the end.
class FakeDictation {
public:
    QList<QPointer<FakeRecognizer>> recognizers;
    QPointer<FakeAudio> microphone;
    bool hasMicrophone = true;
    qint64 clock = 1'000'000;

    FakeDictation() : saved(Dictation::seams())
    {
        Dictation::Seams& seams = Dictation::seams();
        seams.recognizer = [this](const QString&) {
            auto recognizer = std::make_unique<FakeRecognizer>();
            recognizers.append(recognizer.get());
            return std::unique_ptr<Recognizer>(std::move(recognizer));
        };
        seams.audio = [this] {
            auto audio = std::make_unique<FakeAudio>();
            microphone = audio.get();
            return std::unique_ptr<AudioInput>(std::move(audio));
        };
        seams.hasMicrophone = [this] { return hasMicrophone; };
        seams.nowMs = [this] { return clock; };
        setRecognizer(TestEnv::fixture("bin/fake-recognizer"));
    }
    ~FakeDictation()
    {
        Dictation& dictation = Dictation::shared();
        dictation.stop();
        if (dictation.finishing() && !recognizers.isEmpty() && recognizers.last())
            recognizers.last()->finish(QString());
        Dictation::seams() = saved;
        Defaults::shared().remove(Dictation::kRecognizerKey);
    }

    static void setRecognizer(const QString& program) { Defaults::shared().set(Dictation::kRecognizerKey, program); }
    FakeRecognizer* recognizer() const { return recognizers.isEmpty() ? nullptr : recognizers.last().data(); }

private:
    Dictation::Seams saved;
};
