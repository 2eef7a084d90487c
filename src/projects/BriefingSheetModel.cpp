/*
 * Keeps the state of a questionnaire dialog over a fixed question list, a map of answers and the
 * map as first loaded. Navigation moves `shown`, and answer() and setAnswer() work on the question
 * at that position. Comparing the two maps tells later() whether a save is needed; save()
 * delegates to Briefing::save() and turns its NubrikError into a text for error().
 */
#include "projects/BriefingSheetModel.h"

#include "core/NubrikError.h"
#include "core/Text.h"
#include "projects/ProjectStore.h"

namespace {
// Answers without the ones that were typed and deleted again.
Briefing::Answers written(const Briefing::Answers& answers)
{
    Briefing::Answers out;
    for (auto it = answers.begin(); it != answers.end(); ++it)
        if (!it.value().isEmpty())
            out.insert(it.key(), it.value());
    return out;
}
}

// The initialisers depend on the declaration order of the members: kind() reads `project`, and
// `loaded` copies `answers`, so these sources must stay declared first.
BriefingSheetModel::BriefingSheetModel(const Project& project)
    : project(project), list(Briefing::questions(kind())), answers(Briefing::load(project)), loaded(answers)
{
}

ProjectKind BriefingSheetModel::kind() const
{
    return project.kind.value_or(ProjectKinds::guess(project.path, project.goal));
}

int BriefingSheetModel::index() const
{
    return std::min(shown, int(list.size()) - 1);
}

void BriefingSheetModel::setIndex(int index)
{
    // Both catalogues hold at least one question, so the upper bound is never below 0. With nine
    // questions, 12 becomes 8 and -1 becomes 0.
    shown = std::clamp(index, 0, int(list.size()) - 1);
}

QString BriefingSheetModel::header() const
{
    return QStringLiteral("Briefing: ") + project.name;
}

QString BriefingSheetModel::position() const
{
    return QStringLiteral("Frage %1 von %2").arg(index() + 1).arg(list.size());
}

BriefingSheetModel::Piece BriefingSheetModel::piece(int index) const
{
    // Tested before the position, so the question on display reports `given` as soon as it has an
    // answer.
    if (given(list.at(index).id))
        return Piece::given;
    return index == this->index() ? Piece::shown : Piece::open;
}

QString BriefingSheetModel::openLine() const
{
    const auto open = Briefing::missing(kind(), answers);
    if (!isLast() || open.isEmpty())
        return {};
    QStringList titles;
    for (const auto& question : open)
        titles.append(question.title);
    return QStringLiteral("Freiwillig noch offen: ") + titles.join(QStringLiteral(" \u00B7 "));
}

bool BriefingSheetModel::startsBuild() const
{
    return ProjectKinds::isWeb(kind());
}

bool BriefingSheetModel::canStartBuild() const
{
    return !list.isEmpty() && given(list.first().id);
}

QString BriefingSheetModel::answer() const
{
    return answers.value(list.at(index()).id);
}

void BriefingSheetModel::setAnswer(const QString& text)
{
    // Clearing a text stores an empty string instead of removing the key; untouched() evens this
    // out through written().
    answers.insert(list.at(index()).id, text);
}

bool BriefingSheetModel::given(const QString& id) const
{
    return Text::nonEmpty(answers.value(id)).has_value();
}

bool BriefingSheetModel::save()
{
    // Takes the store's current record, so changes made while the sheet was open are not
    // overwritten by the copy from construction. That copy serves only if the store has no such
    // project.
    const Project target = ProjectStore::shared().project(project.id).value_or(project);
    try {
        Briefing::save(target, answers);
    } catch (const NubrikError& error) {
        failure = QStringLiteral("Speichern hat nicht geklappt: ") + error.message;
        return false;
    }
    return true;
}

bool BriefingSheetModel::later()
{
    // Leaving here without save() means that opening and closing an unchanged sheet creates no
    // briefing file.
    if (failure || untouched())
        return true;
    return save();
}

bool BriefingSheetModel::saveAndStart()
{
    if (!save())
        return false;
    ProjectStore& store = ProjectStore::shared();
    // Must precede nextStep(), which can only offer tasks that exist. If none is offered, nothing
    // runs, yet the result is true because the answers are saved.
    store.createSteps(project);
    if (const auto next = store.nextStep(project))
        store.runner().run(*next);
    return true;
}

bool BriefingSheetModel::untouched() const
{
    return written(answers) == written(loaded);
}
