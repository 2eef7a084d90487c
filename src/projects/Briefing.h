#pragma once
#include "records/ProjectKind.h"

#include <QList>
#include <QMap>
#include <QString>

struct Project;

// The briefing questionnaire of a project and its file BRIEFING.md, written for the agents:
// every question a section, a missing answer an explicit "invent nothing".
namespace Briefing {
struct Question {
    QString id;
    QString title;
    QString hint;
    bool required = false;

    bool operator==(const Question&) const = default;
};

// Answer text per question id.
using Answers = QMap<QString, QString>;

QList<Question> questions(ProjectKind kind);
// The required questions, in order, whose answer is missing or blank.
QList<Question> missing(ProjectKind kind, const Answers& answers);
QString markdown(const Project& project, const Answers& answers);
// True when the folder's BRIEFING.md was not written by the questionnaire (or cannot be read).
bool isForeign(const QString& folder);
// Writes BRIEFING.md (BRIEFING-INTERVIEW.md beside a foreign one), copies three answers into
// the project's profile and rewrites its Steckbrief. Throws NubrikError when the file cannot
// be written; nothing else changes then.
void save(const Project& project, const Answers& answers);
Answers parse(const QString& text);
// The answers the sheet shows: from the file, gaps filled from the project's profile.
Answers load(const Project& project);
}
