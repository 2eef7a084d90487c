#pragma once
#include "records/Project.h"
#include "records/ProjectKind.h"

#include <QString>

// The Steckbrief of a project being edited: kind and the four texts, their wording by kind,
// the short-goal rule and the save into the project and its CLAUDE.md.
class BriefEditorModel {
public:
    enum class Field { goal, audience, offer, doneWhen };
    struct Wording {
        QString label;
        QString placeholder;
        int height = 0;
    };

    static Wording wording(Field field, ProjectKind kind);
    static inline const QString goalWarning = QStringLiteral(
        "Mindestens ein Satz: Ohne Ziel r\u00E4t der Agent \u2013 das ist der h\u00E4ufigste Grund f\u00FCr schwache "
        "Ergebnisse.");
    // Fewer than 10 user-perceived characters once blanks and line breaks are trimmed.
    static bool goalTooShort(const QString& goal);

    // Loads the brief of `project`; a project without kind gets the guessed one.
    explicit BriefEditorModel(const Project& project);

    ProjectKind kind;
    QString goal;
    QString audience;
    QString offer;
    QString doneWhen;

    QString title() const;
    bool canSave() const { return !goalTooShort(goal); }
    // The handed-in project with the five values replaced.
    Project edited() const;
    // Stores the project and rewrites its Steckbrief block.
    void save() const;

private:
    Project project;
};
