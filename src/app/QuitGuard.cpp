#include "QuitGuard.h"

std::optional<QuitGuard::Question> QuitGuard::question(int activeRuns)
{
    if (activeRuns <= 0)
        return std::nullopt;
    const QString message = activeRuns == 1 ? QStringLiteral("Ein Agent arbeitet noch")
                                            : QString::number(activeRuns) + QStringLiteral(" Agenten arbeiten noch");
    return Question{message,
                    QStringLiteral("Beim Beenden bricht die Arbeit ab. Die Aufgabe liegt danach wieder unter „Bereit“."),
                    QStringLiteral("Weiterarbeiten lassen"), QStringLiteral("Trotzdem beenden")};
}
