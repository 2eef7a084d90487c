#pragma once
#include <QObject>
#include <QString>
#include <optional>

class FunnelDraft;

// The rules of the quick start above the funnel builder's first step: the user's material, the
// button's label and state, and the one-line outcome. `run` reads a website or takes the text
// as it is, asks `claude` once off the main thread and writes the answers into the draft. The
// answers reach the draft through the draft itself, so closing the box mid-run loses nothing
// and crashes nothing; they are dropped when another draft began meanwhile. Main thread.
class QuickStartModel : public QObject {
    Q_OBJECT
public:
    // Looks `claude` up once, off the main thread; the button waits for it.
    explicit QuickStartModel(FunnelDraft& draft, QObject* parent = nullptr);

    const QString& source() const { return material; }
    void setSource(const QString& text);
    bool busy() const { return running; }
    const std::optional<QString>& note() const { return outcome; }
    bool claudeFound() const { return claude; }

    QString buttonLabel() const;
    // Not while running, without material or without `claude`.
    bool canRun() const;
    void run();

signals:
    void changed();

private:
    enum class Failure { none, siteNotLoaded, noAnswer };
    void finished(Failure failure, int taken);

    FunnelDraft& draft;
    QString material;
    bool running = false;
    bool claude = false;
    std::optional<QString> outcome;
};
