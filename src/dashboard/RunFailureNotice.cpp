/*
 * Watches followed background runs and keeps the latest failed one as a notice. Runs enter through
 * follow; ended, called by the runFinished signal or by follow itself, drops them from the list
 * and may promote one to the notice. The list holds weak pointers, so following keeps no run
 * alive, while the notice owns its run until it is dismissed or replaced.
 */
#include "RunFailureNotice.h"

#include "agents/AgentStreamParser.h"

#include <QFileInfo>

RunFailureNotice::RunFailureNotice(QObject* parent) : QObject(parent)
{
    connect(&BackgroundRuns::shared(), &BackgroundRuns::runFinished, this, &RunFailureNotice::ended);
}

void RunFailureNotice::follow(const BackgroundRuns::RunPtr& run)
{
    if (!run)
        return;
    // Must come before the call to ended, which looks only at runs in this list.
    followed.append(run);
    // A run that could not even start has failed before anyone listened.
    if (run->state == BackgroundRuns::State::failed)
        ended(run->id);
}

void RunFailureNotice::ended(const QUuid& id)
{
    for (qsizetype i = 0; i < followed.size(); ++i) {
        const BackgroundRuns::RunPtr run = followed.at(i).lock();
        // A run that no longer exists gives a null pointer and falls through, so its dead entry is
        // cleared away along with the ended one.
        if (run && run->id != id)
            continue;
        // The decrement makes up for the shift: after removing entry 0, i goes to -1 and back to
        // 0, where the next entry now sits.
        followed.removeAt(i--);
        if (run && run->state == BackgroundRuns::State::failed) {
            failed = run;
            emit changed();
        }
    }
}

QString RunFailureNotice::title() const
{
    if (!failed)
        return {};
    const QString folder = QFileInfo(failed->folder).fileName();
    return (folder.isEmpty() ? failed->folder : folder) + QStringLiteral(": ") + shortName(failed->agent)
         + QStringLiteral(" mit Fehler beendet");
}

QString RunFailureNotice::reason() const
{
    return failed ? reasonOf(*failed) : QString();
}

void RunFailureNotice::dismiss()
{
    if (!failed)
        return;
    failed.reset();
    emit changed();
}

QString RunFailureNotice::reasonOf(const BackgroundRuns::Run& run)
{
    // The agent's own error comes before the exit code its end adds.
    for (const BackgroundRunStep& step : run.steps)
        if (step.kind == BackgroundRunStep::Kind::error)
            return step.text;
    const QString error = run.stderr.trimmed();
    // Reached when no error step exists; blank error output leaves just the general sentence.
    return error.isEmpty() ? QStringLiteral("Der Agent hat mit einem Fehler aufgehört.")
                           : AgentStreamParser::friendlyError(error);
}
