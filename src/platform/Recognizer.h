#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

// One dictation's speech recogniser: it gets audio until the end of audio or a cancel and
// answers with text. Audio is 16 kHz mono signed 16-bit little-endian PCM. Every text it
// reports is the whole transcription so far. Main thread only; nothing here blocks.
class Recognizer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Recognizer() override = default;

    // Begins recognising; failures arrive as failed().
    virtual void start() = 0;
    virtual void appendAudio(const QByteArray& pcm) = 0;
    // No more audio comes; the final text follows.
    virtual void endAudio() = 0;
    // Drops the recognition at once; nothing is reported afterwards.
    virtual void cancel() = 0;

signals:
    void partialText(const QString& text);
    void finalText(const QString& text);
    void failed(const QString& reason);
};
