#pragma once
#include "projects/PipelineTask.h"

#include <QList>
#include <QStringList>
#include <optional>
#include <utility>

// The independent design critic: grades a page from its screenshot cut-outs.
namespace Critic {

struct Verdict {
    // (criterion, grade 1–10) in the order Klarheit, Texte, Gestaltung, Handy, Vertrauen, Handlung.
    QList<std::pair<QString, int>> grades;
    bool interchangeable = false;
    QStringList flaws;

    bool operator==(const Verdict&) const = default;

    // Interchangeable, or a grade below 7 ("Vertrauen" only below 5).
    bool bad() const;
};

// A critique of the cut-outs in "<project>/.nb/screens/teile"; nothing without a usable answer.
// Blocking: call it off the main thread.
std::optional<Verdict> review(const QString& project, bool design, bool templateBase);

// "Unabhängige Kritik: Klarheit 8, … ." with each flaw on a line "- …".
QString summary(const Verdict& verdict);

// The flaws of the task's newest critique as a note for the next task; nothing without any.
std::optional<QString> openFlaws(const PipelineTask& task);
}
