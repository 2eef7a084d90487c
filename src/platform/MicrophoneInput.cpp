/*
 * Records from the default input and hands on the sound as 16 kHz mono 16-bit pieces. start()
 * settles the format and connects the source's device to read(), which passes each piece through
 * as it is or by way of convert(), then emits it. The format and the resampler position last for
 * one recording; stop() also serves failed starts and the destructor.
 */
#include "MicrophoneInput.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
QAudioFormat wantedFormat()
{
    QAudioFormat format;
    format.setSampleRate(AudioInput::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

bool isWanted(const QAudioFormat& format)
{
    return format == wantedFormat();
}

// Channel-mixed samples of one frame in -1 … 1.
std::vector<float> monoSamples(const QByteArray& data, const QAudioFormat& format)
{
    const int channels = std::max(1, format.channelCount());
    const int frameBytes = format.bytesPerFrame();
    std::vector<float> samples;
    // A format without a frame size would divide by zero below; no samples come back and convert()
    // returns an empty piece.
    if (frameBytes <= 0)
        return samples;
    // Rounds down, so an incomplete frame at the end is left out.
    const qsizetype frames = data.size() / frameBytes;
    samples.reserve(size_t(frames));
    const char* bytes = data.constData();
    for (qsizetype frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (int channel = 0; channel < channels; ++channel)
            sum += format.normalizedSampleValue(bytes + frame * frameBytes + channel * format.bytesPerSample());
        samples.push_back(sum / float(channels));
    }
    return samples;
}
}

MicrophoneInput::MicrophoneInput(QObject* parent) : AudioInput(parent) {}

MicrophoneInput::~MicrophoneInput()
{
    stop();
}

bool MicrophoneInput::available()
{
    return !QMediaDevices::defaultAudioInput().isNull();
}

bool MicrophoneInput::start()
{
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull())
        return false;
    format = std::make_unique<QAudioFormat>(input.isFormatSupported(wantedFormat()) ? wantedFormat() : input.preferredFormat());
    if (!format->isValid())
        return false;
    // A position left over from an earlier recording would skip the first samples of this one.
    position = 0;
    source = std::make_unique<QAudioSource>(input, *format);
    device = source->start();
    if (!device || source->error() != QAudio::NoError) {
        stop();
        return false;
    }
    connect(device, &QIODevice::readyRead, this, &MicrophoneInput::read);
    return true;
}

void MicrophoneInput::stop()
{
    if (!source)
        return;
    if (device)
        disconnect(device, nullptr, this, nullptr);
    source->stop();
    source.reset();
    // The device belongs to the source and went with it; null makes a late read() return at once.
    device = nullptr;
}

void MicrophoneInput::read()
{
    if (!device)
        return;
    const QByteArray data = device->readAll();
    if (data.isEmpty())
        return;
    Q_EMIT audio(isWanted(*format) ? data : convert(data, *format, position));
}

QByteArray MicrophoneInput::convert(const QByteArray& data, const QAudioFormat& format, double& position)
{
    const std::vector<float> samples = monoSamples(data, format);
    QByteArray out;
    if (samples.empty() || format.sampleRate() <= 0)
        return out;
    // Input samples per output sample: 48 kHz gives 3, 44.1 kHz gives 2.75625.
    const double step = double(format.sampleRate()) / kSampleRate;
    for (; position < double(samples.size()); position += step) {
        const size_t index = size_t(position);
        const double fraction = position - double(index);
        // The last sample of a piece has no successor yet, so it stands in for its own neighbour.
        const float next = index + 1 < samples.size() ? samples[index + 1] : samples[index];
        const double value = samples[index] * (1 - fraction) + next * fraction;
        // Clamping comes first, because a value beyond 1 would not fit 16 bits after scaling.
        const auto sample = qint16(std::lround(std::clamp(value, -1.0, 1.0) * 32767));
        char bytes[2];
        qToLittleEndian(sample, bytes);
        out.append(bytes, 2);
    }
    // Keeps the overshoot for the next piece: 100 samples at 44.1 kHz end the loop at 101.98125,
    // so the next piece starts at 1.98125.
    position -= double(samples.size());
    return out;
}
