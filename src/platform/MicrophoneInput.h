#pragma once
#include "AudioInput.h"

#include <memory>

class QAudioFormat;
class QAudioSource;
class QIODevice;

// The default audio input through Qt Multimedia, whose headers stay out of this one. When the device cannot record 16 kHz mono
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
    std::unique_ptr<QAudioFormat> format;
    QIODevice* device = nullptr;
    double position = 0;
};
