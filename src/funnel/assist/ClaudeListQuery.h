#pragma once
#include "core/WaitPool.h"
#include "funnel/model/FunnelDraft.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

// One question to Claude at a time for a picker of the funnel builder: asked on the wait pool
// with a copy of the draft; the answer counts only while the draft still holds the same funnel
// and is dropped with `owner`. An empty answer leaves the note "Keine Antwort von Claude.".
template <typename Item>
class ClaudeListQuery {
public:
    using Question = std::optional<QList<Item>> (*)(const FunnelConfig&);

    bool busy() const { return running; }
    const std::optional<QString>& note() const { return message; }

    // `take` gets the answer's items (none when it failed), `changed` is called when the
    // question starts and when its answer has arrived.
    void ask(QObject* owner, const FunnelDraft& draft, Question question,
             std::function<void(const QList<Item>&)> take, std::function<void()> changed)
    {
        running = true;
        message.reset();
        changed();
        const FunnelConfig copy = draft.config();
        WaitPool::run(
            owner, [copy, question] { return question(copy); },
            [this, &draft, id = copy.id, take, changed](const std::optional<QList<Item>>& result) {
                running = false;
                if (draft.config().id == id) {
                    const QList<Item> items = result.value_or(QList<Item>());
                    take(items);
                    if (items.isEmpty())
                        message = QStringLiteral("Keine Antwort von Claude.");
                }
                changed();
            });
    }

private:
    bool running = false;
    std::optional<QString> message;
};
