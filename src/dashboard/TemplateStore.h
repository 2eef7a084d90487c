#pragma once
#include "PromptTemplate.h"
#include "core/Defaults.h"

#include <QList>
#include <QObject>

// The user's prompt templates, kept under the setting "templates" as compact JSON data.
// A missing or unreadable value gives the four built-in templates, written only with the
// first change; an unreadable value is first kept once under "templates-unlesbar". Every
// change saves the whole list and sends `changed()`. Main thread only.
class TemplateStore : public QObject {
    Q_OBJECT
public:
    static const Defaults::Key kTemplates;
    static const Defaults::Key kUnreadable;

    static TemplateStore& shared();
    // Reads the setting once.
    explicit TemplateStore(QObject* parent = nullptr);

    const QList<PromptTemplate>& items() const { return list; }
    // Replaces the whole list and saves it.
    void setItems(const QList<PromptTemplate>& items);
    // The template with that id, or nothing.
    std::optional<PromptTemplate> find(const QUuid& id) const;
    // Replaces the template with the same id in place, else appends it.
    void save(const PromptTemplate& item);
    // Removes every template with that id.
    void remove(const QUuid& id);
    // Moves the row at `from` so that it lands at `to` (a position in the list after the move).
    void move(int from, int to);

    static QList<PromptTemplate> builtIns();

signals:
    void changed();

private:
    void keepUnreadableOnce();

    QList<PromptTemplate> list;
    bool unreadable = false;
};
