#pragma once
#include <QByteArray>
#include <QObject>

// The microphone of one dictation: delivers 16 kHz mono signed 16-bit little-endian PCM in
// small pieces on the main thread from start() to stop().
class AudioInput : public QObject {
    Q_OBJECT
public:
    static constexpr int kSampleRate = 16000;

    using QObject::QObject;
    ~AudioInput() override = default;

    // Opens the input; false when it cannot record.
    virtual bool start() = 0;
    virtual void stop() = 0;

signals:
    void audio(const QByteArray& pcm);
};
