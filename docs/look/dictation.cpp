// Renders docs/look/dictation-overlay.png (the push-to-talk overlay with a partial text),
// dictation-mic.png (microphone buttons idle and recording beside their fields) and
// dictation-terminal-full.png and dictation-terminal-compact.png (the terminal button's two
// forms, idle and recording), with a
// stand-in recogniser and microphone, in a temporary home folder.
#include "LookApp.h"
#include "ui/Brand.h"
#include "ui/Dictation.h"
#include "status/views/DictationHUD.h"
#include "ui/views/MicButton.h"
#include "sessions/views/TerminalDictationButton.h"
#include "platform/AudioInput.h"
#include "platform/Recognizer.h"
#include "agents/AgentSession.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtEndian>
#include <cmath>

namespace {
// Recognises nothing by itself: partial text appears when say() is called. Ending the audio
// answers at once with an empty final text, so a stopped dictation gets its closing signal without
// waiting and without extra words.
class StandInRecognizer : public Recognizer {
public:
    void start() override {}
    void appendAudio(const QByteArray&) override {}
    void endAudio() override { Q_EMIT finalText(QString()); }
    void cancel() override {}
    void say(const QString& text) { Q_EMIT partialText(text); }
};

// Reports a successful start without opening a device. Sound reaches the dictation when speak() is
// called, which keeps the meters under the control of the picture code.
class StandInAudio : public AudioInput {
public:
    bool start() override { return true; }
    void stop() override {}
    // A few buffers at -12 dBFS, so the meters stand at a speaking level.
    void speak()
    {
        // 2048 bytes hold 1024 samples of 16 bits. They may start uninitialised because the loop
        // writes every one, the last at byte offset 2046.
        QByteArray pcm(2048, Qt::Uninitialized);
        // A square wave between 8200 and -8200. The level is 8200 / 32768, about 0.25 of full
        // scale, and 20 * log10(0.25) gives roughly -12 dB. The samples are stored little-endian
        // whatever the host's byte order.
        for (int i = 0; i < 1024; ++i)
            qToLittleEndian(qint16(i % 2 ? 8200 : -8200), pcm.data() + 2 * i);
        for (int i = 0; i < 6; ++i)
            Q_EMIT audio(pcm);
    }
};

StandInRecognizer* recognizer = nullptr;
StandInAudio* microphone = nullptr;

// Replaces the factories through which dictation gets its recogniser and microphone. Has to run
// before the first start, or listen() would find null pointers.
void useStandIns()
{
    Dictation::Seams& seams = Dictation::seams();
    seams.recognizer = [](const QString&) {
        auto made = std::make_unique<StandInRecognizer>();
        // Taken before the move, since made is null afterwards.
        recognizer = made.get();
        return std::unique_ptr<Recognizer>(std::move(made));
    };
    seams.audio = [] {
        auto made = std::make_unique<StandInAudio>();
        microphone = made.get();
        return std::unique_ptr<AudioInput>(std::move(made));
    };
    seams.hasMicrophone = [] { return true; };
    Defaults::shared().set(Dictation::kRecognizerKey, QStringLiteral("/bin/true"));
}

// Plays sound and, unless the text is empty, a partial result into the running dictation. Call it
// after a start, when the factories have set both pointers. The events are processed last so that
// queued updates reach the widgets before the picture is taken.
void listen(const QString& said)
{
    microphone->speak();
    if (!said.isEmpty())
        recognizer->say(said);
    QApplication::processEvents();
}

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(Brand::font(11));
    label->setStyleSheet(QStringLiteral("color: #9DA2A9;"));
    return label;
}

bool overlay(const LookApp& look)
{
    DictationHUD hud;
    // The callback drops the recognised text, as no field receives it here.
    Dictation::shared().start(QString(), false, {}, [](const QString&) {});
    listen(QStringLiteral("Baue eine Landingpage für die Bäckerei Sommer mit Kontaktformular und"));
    hud.show();
    const bool saved = look.save(hud, QStringLiteral("dictation-overlay.png"));
    // Stopped after the picture, which must show the recording state, and before returning, so
    // that the next picture starts with no dictation running.
    Dictation::shared().stop();
    return saved;
}

QPlainTextEdit* field(const QString& text)
{
    auto* edit = new QPlainTextEdit(text);
    edit->setFixedSize(300, 56);
    return edit;
}

// Puts two equal rows in a grid and starts dictation in the second by clicking its button, as a
// user would. The grid hands its widgets to the frame, which deletes them when it leaves scope.
bool micButtons(const LookApp& look)
{
    QWidget frame;
    auto* grid = new QGridLayout(&frame);
    grid->setContentsMargins(24, 20, 24, 20);
    grid->setHorizontalSpacing(12);
    auto* idleField = field(QStringLiteral("Baue eine Seite"));
    auto* liveField = field(QStringLiteral("Baue eine Seite"));
    auto* idle = new MicButton(idleField, QStringLiteral("Einsprechen"));
    auto* live = new MicButton(liveField, QStringLiteral("Einsprechen"));
    grid->addWidget(caption(QStringLiteral("Bereit")), 0, 0);
    grid->addWidget(idleField, 0, 1);
    grid->addWidget(idle, 0, 2, Qt::AlignBottom);
    grid->addWidget(caption(QStringLiteral("Nimmt auf")), 1, 0);
    grid->addWidget(liveField, 1, 1);
    grid->addWidget(live, 1, 2, Qt::AlignBottom);
    frame.show();
    live->click();
    listen(QStringLiteral("mit Kontaktformular."));
    const bool saved = look.save(frame, QStringLiteral("dictation-mic.png"));
    live->click();
    return saved;
}

// One picture per form: idle beside recording.
bool terminalButtons(const LookApp& look, bool compact)
{
    // Declared before the frame, so it is destroyed after it. The buttons hold a pointer to the
    // session and must not outlive it.
    AgentSession session(QStringLiteral("demo"), look.home(), Agent::claude);
    session.tty = QStringLiteral("pts/3");
    QWidget frame;
    auto* grid = new QGridLayout(&frame);
    grid->setContentsMargins(24, 20, 24, 20);
    grid->setHorizontalSpacing(16);
    auto* idle = new TerminalDictationButton(&session, compact);
    auto* live = new TerminalDictationButton(&session, compact);
    grid->addWidget(caption(QStringLiteral("Bereit")), 0, 0);
    grid->addWidget(idle, 0, 1, Qt::AlignLeft);
    grid->addWidget(caption(QStringLiteral("Nimmt auf")), 0, 2);
    grid->addWidget(live, 0, 3, Qt::AlignLeft);
    frame.show();
    live->click();
    // Empty text skips the partial result: the meter moves, but no words are spoken.
    listen(QString());
    const bool saved = look.save(frame, compact ? QStringLiteral("dictation-terminal-compact.png")
                                                : QStringLiteral("dictation-terminal-full.png"));
    live->click();
    return saved;
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    useStandIns();
    // A single & evaluates every operand, so one failed picture does not keep the others from
    // being rendered. C++ leaves the order of the four calls open; that works because each one
    // stops the dictation it started.
    const bool all = overlay(look) & micButtons(look) & terminalButtons(look, false) & terminalButtons(look, true);
    return all ? 0 : 1;
}
