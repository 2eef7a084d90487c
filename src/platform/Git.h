#pragma once
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <optional>

// The one way the app runs git in a project folder. A repository's own configuration may
// name programs to run (core.fsmonitor, diff.external, textconv drivers, hooks); a cloned or
// unpacked project must not get them started because its page opens, so every call turns
// them off, never prompts and is stopped at its deadline.
namespace Git {
// git `arguments` in `folder` (`program` is git found elsewhere on the search path). Its
// standard output as UTF-8, or nothing when git cannot start, fails, prints invalid UTF-8 or
// outlives `deadline`, which stops its process group. Blocks.
std::optional<QString> run(const QString& folder, const QStringList& arguments, const QDeadlineTimer& deadline,
                           const QString& program = QStringLiteral("git"));

// "git status --short", an empty line and "git diff --stat", trimmed; empty without a
// repository, when status fails or when the deadline passes. Blocks.
QString changes(const QString& folder, const QDeadlineTimer& deadline);

// A new repository in `folder` with every file in its first commit "Projekt angelegt"; false
// when a step fails. Blocks.
bool commitEverything(const QString& folder, const QDeadlineTimer& deadline);
}
