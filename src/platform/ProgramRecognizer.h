#pragma once
#include "Recognizer.h"

#include <QProcess>

// A recogniser that is an outside program: it runs with no arguments in its own process
// group, reads the audio on its standard input until that is closed, prints each new state of
// the whole transcription as one line, and ends. The last line it printed before a clean exit
// is the final text; a failure to start or an exit with another status is a failure.
class ProgramRecognizer : public Recognizer {
    Q_OBJECT
public:
    explicit ProgramRecognizer(const QString& program, QObject* parent = nullptr);
    ~ProgramRecognizer() override;

    void start() override;
    void appendAudio(const QByteArray& pcm) override;
    void endAudio() override;
    void cancel() override;

private:
    void readLines();
    void exited(int status, QProcess::ExitStatus how);
    void stopGroup();

    QString program;
    QProcess process;
    QString last;
    bool cancelled = false;
};
