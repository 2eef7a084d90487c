/*
 * Words the question asked before quitting from two counts, without any state of its own. The
 * number of active runs picks singular or plural; how many of them have a task picks the sentence
 * on what happens to the work. withTask must lie between 0 and activeRuns.
 */
#include "QuitGuard.h"

namespace {
// What quitting leaves: a task goes back to "Bereit"; a run without one stays in the runs
// window, stopped, and nothing else picks it up.
QString afterQuit(int activeRuns, int withTask)
{
    const bool one = activeRuns == 1;
    if (withTask == activeRuns)
        return one ? QStringLiteral("Die Aufgabe liegt danach wieder unter „Bereit“.")
                   : QStringLiteral("Die Aufgaben liegen danach wieder unter „Bereit“.");
    if (withTask == 0)
        return one ? QStringLiteral("Der Lauf steht danach als „Gestoppt“ im „Agenten-Verlauf“.")
                   : QStringLiteral("Die Läufe stehen danach als „Gestoppt“ im „Agenten-Verlauf“.");
    // The mixed case, such as 3 runs of which 1 has a task. It takes at least two runs, so it
    // needs no singular.
    return QStringLiteral("Aufgaben liegen danach wieder unter „Bereit“, Läufe ohne Aufgabe stehen als "
                          "„Gestoppt“ im „Agenten-Verlauf“.");
}
}

std::optional<QuitGuard::Question> QuitGuard::question(int activeRuns, int withTask)
{
    // Nothing to ask: the caller may quit at once.
    if (activeRuns <= 0)
        return std::nullopt;
    const QString message = activeRuns == 1 ? QStringLiteral("Ein Agent arbeitet noch")
                                            : QString::number(activeRuns) + QStringLiteral(" Agenten arbeiten noch");
    return Question{message, QStringLiteral("Beim Beenden bricht die Arbeit ab. ") + afterQuit(activeRuns, withTask),
                    QStringLiteral("Weiterarbeiten lassen"), QStringLiteral("Trotzdem beenden")};
}
