#pragma once
#include "AudioInput.h"

#include <QAudioFormat>
#include <memory>

class QAudioSource;
class QIODevice;

// The default audio input through Qt Multimedia. When the device cannot record 16 kHz mono
// 16-bit itself, its own format is converted (mixed to mono, resampled linearly).
class MicrophoneInput : public AudioInput {
    Q_OBJECT
public:
    explicit MicrophoneInput(QObject* parent = nullptr);
    ~MicrophoneInput() override;

    // Whether the system offers a default input at all: Linux has no microphone permission,
    // so a missing input is the "no access" case.
    static bool available();

    bool start() override;
    void stop() override;

    // `data` in `format` as 16 kHz mono 16-bit PCM; `position` carries the resampler's
    // fractional read position from one piece to the next.
    static QByteArray convert(const QByteArray& data, const QAudioFormat& format, double& position);

private:
    void read();

    std::unique_ptr<QAudioSource> source;
    QIODevice* device = nullptr;
    QAudioFormat format;
    double position = 0;
};
