/*
 * Runs one dictation at a time as a small state machine over `isRecording` and `finished`. start()
 * checks the conditions, begin() connects a microphone and a recogniser, heard() passes audio on
 * and recognized() keeps the latest text. stop() only ends the recording; complete() ends the
 * dictation, reached by a final text, a failure, the timer set in stop() or the next start(). Each
 * begin() raises `generation`, and callbacks carry the number they were made with, so late ones
 * from an earlier dictation are ignored.
 */
#include "Dictation.h"
#include "platform/AudioInput.h"
#include "platform/Microphone.h"
#include "platform/ProgramRecognizer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// On the scale of levelOf() this is −27.5 dBFS.
constexpr double kSpeechLevel = 0.45;
constexpr double kSilenceStop = 2.5;
constexpr double kNothingHeardStop = 8;
constexpr double kLongest = 120;
}

Dictation::Seams& Dictation::seams()
{
    static Seams wired{
        .recognizer = [](const QString& program) { return std::make_unique<ProgramRecognizer>(program); },
        .audio = Microphone::open,
        .hasMicrophone = Microphone::available,
        .nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); },
    };
    return wired;
}

Dictation& Dictation::shared()
{
    static Dictation* instance = new Dictation;
    return *instance;
}

Dictation::Dictation()
{
    watchdog.setInterval(kWatchdogMs);
    connect(&watchdog, &QTimer::timeout, this, &Dictation::tick);
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(kRecognizerKey.name))
            Q_EMIT changed();
    });
}

Dictation::~Dictation() = default;

QString Dictation::program() const
{
    // Read afresh on each call, so a changed setting applies to the next dictation while a running
    // one keeps its program.
    return Defaults::shared().stringValue(kRecognizerKey).trimmed();
}

bool Dictation::isAvailable() const
{
    const QFileInfo file(program());
    return !file.filePath().isEmpty() && file.isAbsolute() && file.isFile() && file.isExecutable();
}

qint64 Dictation::now() const
{
    return seams().nowMs();
}

void Dictation::start(const QString& owner, bool autoStopOn, TextCallback update, TextCallback finish)
{
    if (isRecording) {
        stop();
        return;
    }
    // The stopped dictation's text goes to its own control before anything new begins.
    if (!finished)
        complete(generation);
    if (!isAvailable()) {
        Q_EMIT recognizerMissing();
        return;
    }
    if (!seams().hasMicrophone()) {
        Q_EMIT microphoneMissing();
        return;
    }
    begin(owner, autoStopOn, std::move(update), std::move(finish));
}

void Dictation::begin(const QString& owner, bool autoStopOn, TextCallback update, TextCallback finish)
{
    // The microphone starts before any state changes, so one that fails leaves the last
    // dictation's text as it was.
    std::unique_ptr<AudioInput> input = seams().audio();
    if (!input || !input->start())
        return;
    const quint64 mine = ++generation;
    audio = std::move(input);
    recognizer = seams().recognizer(program());
    connect(audio.get(), &AudioInput::audio, this, &Dictation::heard);
    connect(recognizer.get(), &Recognizer::partialText, this, [this, mine](const QString& text) { recognized(mine, text); });
    connect(recognizer.get(), &Recognizer::finalText, this, [this, mine](const QString& text) {
        recognized(mine, text);
        complete(mine);
    });
    connect(recognizer.get(), &Recognizer::failed, this, [this, mine] { complete(mine); });
    onUpdate = std::move(update);
    onFinish = std::move(finish);
    partialText.clear();
    finished = false;
    heardSomething = false;
    startedMs = lastSpeechMs = now();
    autoStop = autoStopOn;
    ownerID = owner;
    isRecording = true;
    watchdog.start();
    Q_EMIT changed();
    // Last: a recogniser that fails at once completes the dictation right here.
    recognizer->start();
}

void Dictation::heard(const QByteArray& pcm)
{
    if (!isRecording)
        return;
    recognizer->appendAudio(pcm);
    const double raw = rawLevel(pcm);
    // Only the displayed level is smoothed; speech is judged by the raw one below. From 0, a
    // steady raw level of 1 gives 0.4, then 0.64, then 0.784.
    smoothedLevel = 0.6 * smoothedLevel + 0.4 * raw;
    if (raw > kSpeechLevel) {
        lastSpeechMs = now();
        heardSomething = true;
    }
    Q_EMIT levelChanged();
}

void Dictation::recognized(quint64 of, const QString& text)
{
    // `isRecording` is not asked here: text that arrives between stop() and complete() still
    // counts.
    if (of != generation || finished)
        return;
    partialText = text;
    // Recognised text counts as speech too, so a quiet speaker who stays under kSpeechLevel is not
    // cut off while text keeps coming.
    lastSpeechMs = now();
    heardSomething = true;
    if (onUpdate)
        onUpdate(partialText);
    Q_EMIT changed();
}

void Dictation::tick()
{
    if (!isRecording)
        return;
    const qint64 at = now();
    if (shouldStop(autoStop, heardSomething, (at - startedMs) / 1000.0, (at - lastSpeechMs) / 1000.0))
        stop();
}

void Dictation::stop()
{
    if (!isRecording)
        return;
    // Cleared before the microphone and recogniser are told, so audio still arriving is dropped by
    // heard(), and a final text sent at once does not enter stop() again.
    isRecording = false;
    watchdog.stop();
    if (audio)
        audio->stop();
    recognizer->endAudio();
    smoothedLevel = 0;
    Q_EMIT levelChanged();
    const quint64 mine = generation;
    // The recogniser normally answers earlier; this completes a dictation it leaves hanging.
    QTimer::singleShot(kCompletionDelayMs, this, [this, mine] { complete(mine); });
    Q_EMIT changed();
}

void Dictation::complete(quint64 of)
{
    if (of != generation || finished)
        return;
    // A final text or failure can come while still recording; the microphone must be stopped then
    // too. The timer this sets later finds `finished` true and does nothing.
    if (isRecording)
        stop();
    // Set before release(), so a signal sent from cancel() is turned away by the check at the top.
    finished = true;
    release();
    // Callback and text are taken out and the callback is called last, because it may start the
    // next dictation, which replaces `onFinish` and clears `partialText`.
    const TextCallback finish = std::exchange(onFinish, {});
    const QString text = partialText;
    onUpdate = {};
    ownerID.clear();
    Q_EMIT changed();
    if (finish)
        finish(text);
}

// The recogniser and microphone of a completed dictation; deleted later, since their own
// signals may be what completed it.
void Dictation::release()
{
    if (recognizer) {
        recognizer->cancel();
        recognizer.release()->deleteLater();
    }
    if (audio)
        audio.release()->deleteLater();
}

QString Dictation::merge(const QString& base, const QString& spoken)
{
    // Blank speech leaves `base` untouched, its trailing blanks included. "Hallo" and " Welt "
    // give "Hallo Welt".
    const QString text = spoken.trimmed();
    if (text.isEmpty())
        return base;
    if (base.isEmpty())
        return text;
    const QChar last = base.back();
    const bool separated = last == QLatin1Char('\n') || last == QLatin1Char('\r') || last == QLatin1Char(' ');
    return separated ? base + text : base + QLatin1Char(' ') + text;
}

double Dictation::rawLevel(const QByteArray& pcm)
{
    // Two bytes make a sample; an odd last byte is dropped.
    const qsizetype samples = pcm.size() / 2;
    if (samples == 0)
        return 0;
    const auto* bytes = reinterpret_cast<const uchar*>(pcm.constData());
    double sum = 0;
    for (qsizetype i = 0; i < samples; ++i) {
        // Reads bytes at any alignment and on any host byte order; dividing by 32768 maps −32768
        // to −1.
        const double x = qFromLittleEndian<qint16>(bytes + 2 * i) / 32768.0;
        sum += x * x;
    }
    const double mean = sum / double(samples);
    // Pure silence has no finite dB value, so it is answered before the logarithm.
    if (!(mean > 0))
        return 0;
    // A constant sample value of 3277 is about 0.1 of full scale, so −20 dBFS and a level of 0.6.
    return levelOf(20 * std::log10(std::sqrt(mean)));
}

double Dictation::levelOf(double dBFS)
{
    return std::clamp((dBFS + 50) / 50, 0.0, 1.0);
}

bool Dictation::shouldStop(bool autoStopOn, bool heard, double sinceStart, double sinceSpeech)
{
    if (sinceStart > kLongest)
        return true;
    if (!autoStopOn)
        return false;
    // Speech last heard 3 s ago stops the dictation, but 3 s without any speech since the start
    // does not: that wait lasts until past 8 s. The 120 s limit above holds without auto-stop too.
    return heard ? sinceSpeech > kSilenceStop : sinceStart > kNothingHeardStop;
}
