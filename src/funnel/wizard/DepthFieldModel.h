#pragma once
#include "funnel/assist/FunnelDepth.h"

#include <QObject>
#include <QString>
#include <optional>

class FunnelDraft;

// The rules of one depth question's editor: its answer and switch in the draft's depth map,
// which small actions show, the stock-phrase warning and the agent's suggestion. The
// suggestion belongs to the draft, so it still lands after this model is gone. Main thread.
class DepthFieldModel : public QObject {
    Q_OBJECT
public:
    DepthFieldModel(FunnelDraft& draft, const DepthQuestion& question, QObject* parent = nullptr);

    const DepthQuestion& question() const { return q; }
    // The stored answer; empty when the map or the entry is missing.
    QString answer() const;
    // Writes the answer; an emptied editor stores the empty text.
    void setAnswer(const QString& text);
    // "aus.<id>" is "1": the question shows as a struck-through line.
    bool isOff() const;
    void switchOff();
    // Removes only "aus.<id>".
    void switchOn();

    // A guessable question, an empty answer and a filled offer.
    bool showsGuess() const;
    bool showsSwitchOff() const;
    bool showsPlaceholder() const { return answer().isEmpty(); }
    bool guessing() const { return running; }
    QString guessLabel() const;
    // "„<phrase>“ könnte jeder schreiben. …" for a short answer made of stock phrases.
    std::optional<QString> warning() const;
    // Asks the agent for an assumed answer.
    void guess();

    static int editorHeight(int lines) { return lines * 18 + 12; }
    // Sets or (without a value) removes one depth entry and stores the document.
    // Stores the suggestion for `question` unless the draft meanwhile holds another funnel or
    // the answer was filled; off the main thread until then. `done` hears of it on the main thread.
    static void suggest(FunnelDraft& draft, const DepthQuestion& question, const std::function<void()>& done = {});

    static constexpr int kMaxWarnedWords = 24;

signals:
    void changed();

private:
    FunnelDraft& draft;
    DepthQuestion q;
    bool running = false;
};
