#pragma once
#include "core/Defaults.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class AudioInput;
class Recognizer;

// The one speech dictation engine. It records the default microphone, feeds the audio to the
// local recogniser program the user configured ("dictationRecognizer") and hands the text to
// the control that started it. One dictation runs at a time for the whole app; each start
// names an owner (a control's id, or empty for the hotkey) so only that control looks active.
// It stops on silence, after 120 s, or when asked, and delivers its final text exactly once.
// Main thread only; observers follow changed().
class Dictation : public QObject {
    Q_OBJECT
public:
    using TextCallback = std::function<void(const QString&)>;

    // The outside pieces: the real ones from the start, replaced by tests. Never empty.
    struct Seams {
        // The recogniser program of one dictation.
        std::function<std::unique_ptr<Recognizer>(const QString& program)> recognizer;
        // The microphone of one dictation.
        std::function<std::unique_ptr<AudioInput>()> audio;
        std::function<bool()> hasMicrophone;
        // The clock.
        std::function<qint64()> nowMs;
    };

    static inline const Defaults::Key kRecognizerKey{"dictationRecognizer", Defaults::Type::String, QString()};
    static inline const QString kUnavailableHelp = QStringLiteral(
        "Kein Spracherkenner eingestellt – trage ihn unter Einstellungen → Diktat ein.");
    static constexpr int kWatchdogMs = 250;
    static constexpr int kCompletionDelayMs = 1500;

    static Dictation& shared();
    static Seams& seams();

    // A recogniser program is set and executable; without one a start only says so.
    bool isAvailable() const;
    bool recording() const { return isRecording; }
    double level() const { return smoothedLevel; }
    // The transcription so far; keeps the last dictation's text until the next one begins.
    const QString& partial() const { return partialText; }
    // The control whose dictation records; empty for the hotkey and when none records.
    const QString& owner() const { return ownerID; }
    // A stopped dictation still waits for its final text.
    bool finishing() const { return !isRecording && !finished; }
    // Whether the control `id` owns the recording dictation.
    bool isMine(const QString& id) const { return isRecording && !id.isEmpty() && ownerID == id; }

    // While a dictation records, stops it and nothing else. Otherwise completes a dictation that
    // is still finishing, checks for a recogniser and a microphone and begins at once; `update` gets each partial
    // text and `finish` the final one exactly once (also empty).
    void start(const QString& owner, bool autoStop, TextCallback update, TextCallback finish);
    // Ends the recording; the final text follows through `finish`. Nothing when not recording.
    void stop();

    // `spoken` joined to the text `base` held when the dictation began.
    static QString merge(const QString& base, const QString& spoken);
    // The raw level 0 … 1 of 16-bit PCM: its RMS in dBFS mapped from −50 … 0.
    static double rawLevel(const QByteArray& pcm);
    // The level scale: −50 dBFS → 0, 0 dBFS → 1, linear in dB, clamped.
    static double levelOf(double dBFS);
    // Whether the watchdog stops a dictation, from the seconds since its start and since speech.
    static bool shouldStop(bool autoStop, bool heardSomething, double sinceStart, double sinceSpeech);

signals:
    // Recording, owner, partial text or availability changed.
    void changed();
    // The input level moved (many times a second while recording).
    void levelChanged();
    // A start found no recogniser set; the UI says where to set one.
    void recognizerMissing();
    // A start found no microphone; the UI shows "Kein Zugriff aufs Mikrofon".
    void microphoneMissing();

private:
    Dictation();
    ~Dictation() override;
    void begin(const QString& owner, bool autoStop, TextCallback update, TextCallback finish);
    void heard(const QByteArray& pcm);
    void recognized(quint64 generation, const QString& text);
    void complete(quint64 generation);
    void tick();
    void release();
    qint64 now() const;
    QString program() const;

    std::unique_ptr<Recognizer> recognizer;
    std::unique_ptr<AudioInput> audio;
    QTimer watchdog;
    TextCallback onUpdate;
    TextCallback onFinish;
    QString ownerID;
    QString partialText;
    quint64 generation = 0;
    qint64 startedMs = 0;
    qint64 lastSpeechMs = 0;
    double smoothedLevel = 0;
    bool isRecording = false;
    bool heardSomething = false;
    bool autoStop = true;
    bool finished = true;
};
