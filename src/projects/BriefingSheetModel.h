#pragma once
#include "projects/Briefing.h"
#include "records/Project.h"

#include <QString>
#include <optional>

// The briefing questionnaire of one project, one question at a time: progress, navigation,
// saving and, for a web project, the start of its first build step.
class BriefingSheetModel {
public:
    enum class Piece { given, shown, open };

    // Reads the stored answers of `project` once.
    explicit BriefingSheetModel(const Project& project);

    ProjectKind kind() const;
    const QList<Briefing::Question>& questions() const { return list; }
    int index() const;
    void setIndex(int index);
    bool isLast() const { return index() == list.size() - 1; }

    QString header() const;
    // "Frage n von m".
    QString position() const;
    Piece piece(int index) const;
    // Every question after the first carries the tag "freiwillig".
    bool showsOptionalTag() const { return index() > 0; }
    // On the last question: "Freiwillig noch offen: " and the open required titles; else empty.
    QString openLine() const;
    // The last question of a web project ends with "Speichern und loslegen".
    bool startsBuild() const;
    bool canStartBuild() const;

    QString answer() const;
    void setAnswer(const QString& text);
    bool given(const QString& id) const;

    const std::optional<QString>& error() const { return failure; }
    // Writes the answers; false with `error` set when the file could not be written.
    bool save();
    // "Später": saves unless nothing changed since loading or a save already failed; true
    // when the sheet may close.
    bool later();
    // Saves, creates the missing build-step tasks and starts the next one; true when saved.
    bool saveAndStart();

private:
    bool untouched() const;

    Project project;
    QList<Briefing::Question> list;
    Briefing::Answers answers;
    Briefing::Answers loaded;
    int shown = 0;
    std::optional<QString> failure;
};
