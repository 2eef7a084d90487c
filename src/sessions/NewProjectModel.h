#pragma once
#include "records/Agent.h"
#include "records/Project.h"
#include "records/ProjectKind.h"

#include <QString>
#include <optional>

// The rules of the new-project sheet: a new folder under a parent (mode 0) or a folder taken
// over (mode 1), with the Steckbrief, the agent and what happens after "Anlegen".
class NewProjectModel {
public:
    enum class Mode { newFolder, existingFolder };

    // Set by a caller right before it asks for the sheet; used once by the next model.
    static inline std::optional<ProjectKind> preset;
    static inline bool presetExisting = false;

    // Starts from the defaults, then takes and clears the presets.
    NewProjectModel();

    Mode mode = Mode::newFolder;
    QString name;
    QString goal;
    QString parent;
    QString existing;
    bool gitInit = true;
    bool kickoff = true;
    Agent agent;
    ProjectKind kind = ProjectKind::website;
    QString audience;
    QString offer;
    QString doneWhen;
    std::optional<QString> error;
    // Why git could make no commit for this user (no name or address), read on the wait pool
    // while the sheet is open; nothing when it could.
    std::optional<QString> gitIdentityProblem;

    // A picked folder; fills an untouched name with its last component.
    void setExisting(const QString& path);

    // "Wird angelegt in: <parent>/<folder>", home shown as "~".
    QString folderLine() const;
    // Why the folder cannot be used, or nothing.
    std::optional<QString> folderProblem() const;
    bool canCreate() const;
    // Only the goal is asked when the briefing will ask for the rest.
    bool goalOnly() const;
    QString kickoffLabel() const;
    // Under "git-Repository anlegen": why the new repository will get no first commit.
    std::optional<QString> gitNote() const;

    // Audience, offer and done-when trimmed (absent when empty) and the kind.
    void applyBrief(Project& project) const;
    // Registers the project and starts what the start mode asks; false with `error` set
    // when the folder could not be made (the sheet stays open).
    bool create();

    static QString kickoffPrompt(const Project& project);

private:
    Project createFolder();
    Project takeOver() const;
    void kickOff(const Project& project) const;
};
