#pragma once
#include "records/PipelineTask.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <optional>
#include <utility>

// The independent design critic: a fresh `claude` run that has never seen the work grades the
// page from its screenshot cut-outs and the briefing.
namespace Critic {

struct Verdict {
    // (criterion, grade) in the order Klarheit, Texte, Gestaltung, Handy, Vertrauen, Handlung;
    // grades the reply left out are missing.
    QList<std::pair<QString, int>> scores;
    // The page could belong to any competitor or looks like an AI template.
    bool generic = false;
    // At most six.
    QStringList flaws;

    bool operator==(const Verdict&) const = default;

    // Interchangeable, or a grade below 7 ("Vertrauen" only below 5).
    bool bad() const;
};

// A critique of the cut-outs in "<project>/.nb/screens/teile"; nothing without any or without a
// usable answer. Blocks up to 240 s: call it off the main thread.
std::optional<Verdict> review(const QString& project, bool design, bool templateBase);

// The verdict in a reply; nothing with fewer than four usable grades.
std::optional<Verdict> parse(const std::optional<QJsonObject>& reply);

// "Unabhängige Kritik: Klarheit 8, … ." with each flaw on a line "- …".
QString summary(const Verdict& verdict);

// The flaws of the task's newest critique as a note for the next task; nothing without any.
std::optional<QString> openFlaws(const PipelineTask& task);
}
