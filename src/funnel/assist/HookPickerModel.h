#pragma once
#include "funnel/assist/ClaudeListQuery.h"
#include "funnel/assist/HookIdeas.h"

#include <QObject>
#include <optional>

// The rules of the opening-ideas section: the ideas of the last answer, the request under way
// and its note, and the choice stored under "einstieg". The ideas, busy and the note are this
// model's own and go with it; a late answer is dropped when the draft meanwhile holds another
// funnel or the model is gone. Main thread.
class HookPickerModel : public QObject {
    Q_OBJECT
public:
    explicit HookPickerModel(FunnelDraft& draft, QObject* parent = nullptr);

    const QList<HookIdeas::Idea>& ideas() const { return listed; }
    bool busy() const { return query.busy(); }
    const std::optional<QString>& note() const { return query.note(); }
    QString buttonLabel() const;
    // Not while running nor without an offer.
    bool canRun() const;
    // The stored choice, trimmed, when it is none of the listed ideas.
    std::optional<QString> chosenElsewhere() const;
    bool isChosen(const HookIdeas::Idea& idea) const;
    // Chooses the idea, or removes the choice when it is the chosen one.
    void toggle(const HookIdeas::Idea& idea);
    void run();

signals:
    void changed();

private:
    FunnelDraft& draft;
    QList<HookIdeas::Idea> listed;
    ClaudeListQuery<HookIdeas::Idea> query;
};
