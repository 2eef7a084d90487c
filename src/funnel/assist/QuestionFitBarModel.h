#pragma once
#include <QObject>
#include <QString>
#include <optional>

class FunnelDraft;

// The rules of the button row that fits the questions to the draft: label, state, the hint and
// the outcome of the last run. The fit belongs to the draft, so a late result is still applied
// after this model is gone; busy and note follow only while it exists. Main thread.
class QuestionFitBarModel : public QObject {
    Q_OBJECT
public:
    explicit QuestionFitBarModel(FunnelDraft& draft, QObject* parent = nullptr);

    bool busy() const { return running; }
    const std::optional<QString>& note() const { return outcome; }
    QString buttonLabel() const;
    // Not while running nor without an offer.
    bool canRun() const;
    // The note, else what the button does or what it waits for.
    QString hint() const;
    void run();

signals:
    void changed();

private:
    FunnelDraft& draft;
    bool running = false;
    std::optional<QString> outcome;
};
