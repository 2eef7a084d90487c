#pragma once
#include "PromptTemplate.h"
#include "agents/AgentRun.h"
#include "core/Defaults.h"
#include "runs/BackgroundRuns.h"

#include <QStringList>
#include <functional>

class Store;

// The rules of the new-session sheet: what it starts from, when it may start and what a start
// leaves behind (the last folder and the favourites). Each sheet makes one; nothing of it
// lasts beyond the sheet but what `start` writes.
class NewSessionModel {
public:
    using Starter = std::function<bool(Agent, const QString& folder, const AgentRun::Options&)>;
    static const Defaults::Key kLastFolder;
    static constexpr qsizetype kMaxFavorites = 8;

    // Starts from the last folder (else the home folder), an empty prompt and the default agent.
    explicit NewSessionModel(Store& store, Starter starter = &AgentRun::start);

    QString folder;
    QString prompt;
    Agent agent;

    // Only an existing folder can be started in.
    bool canStart() const;
    // The template's prompt replaces what was typed.
    void applyTemplate(const PromptTemplate& item);
    // Writes the last folder and the favourites, then starts the agent with the prompt; the
    // background run that start made, none when the agent went to a terminal or nowhere.
    BackgroundRuns::RunPtr start();
    // Under the start button while a prompt would send the agent to the background; else empty.
    QString backgroundHint() const;

    // A new folder goes to the front, a known one keeps its place; at most 8 stay.
    static QStringList favoritesAfter(QStringList favorites, const QString& folder);
    // The button title of a favourite: its last path component.
    static QString favoriteTitle(const QString& folder);

private:
    Store& store;
    Starter starter;
};
