#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class FunnelDraft;

// The rules of the proof step: which sections show, the interview button and the block of
// follow-up questions under "nachfragen". The interview belongs to the draft, so a late reply
// still lands after this model is gone; busy and note follow only while it exists. Main thread.
class FunnelStepProofModel : public QObject {
    Q_OBJECT
public:
    explicit FunnelStepProofModel(FunnelDraft& draft, QObject* parent = nullptr);

    // Every type but biolink shows the proof questions.
    bool showsProof() const;
    // The key "nachfragen" exists, with any value.
    bool showsFollowUps() const;
    bool asking() const { return running; }
    const std::optional<QString>& note() const { return outcome; }
    QString buttonLabel() const;
    // Not while asking, nor without an offer or a found `claude`.
    bool canAsk() const;
    void ask();

    // What became of an interview asked for the draft.
    enum class Outcome { dropped, noReply, noQuestions, stored };
    // Asks off the main thread with a copy of the document and stores the block on the main
    // thread unless the draft meanwhile holds another funnel.
    static void interview(FunnelDraft& draft, const std::function<void(Outcome)>& done = {});
    // The present block trimmed and an empty line (a blank one is replaced), then the questions
    // as "Frage: …\nAntwort: " entries separated by empty lines.
    static QString block(const QString& present, const QStringList& questions);

    static inline const QString kKey = QStringLiteral("nachfragen");

signals:
    void changed();

private:
    FunnelDraft& draft;
    bool running = false;
    std::optional<QString> outcome;
};
