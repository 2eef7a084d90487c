#pragma once
#include <QStringList>
#include <optional>

// The benchmark modes of the funnel builder: the real design-base preparation, writer and
// one-shot agent calls on the fixed "Messlatte" briefs, printed one result a line so two
// versions compare. They assert nothing and give exit status 0; they block the main thread
// for minutes (agent, network) and keep the event loop running only where work reports back.
// `arguments` are the process arguments without the executable.
namespace FunnelBenchmarks {
// "--base-test <root> [--prompt]": the nine design-base combinations, then the design prompts.
int baseTest(const QStringList& arguments);
// "--funnel-sparse <folder> [<base>]": a sparse brief written and its design base prepared.
int sparse(const QStringList& arguments);
// "--funnel-live <folder> [<critique folder>] [--fit] [--only-prefill] [--boost <folder>]".
// Refuses (exit 1) a folder that holds anything but an earlier run of this benchmark.
int live(const QStringList& arguments);

// The argument after `flag`, when there is one.
std::optional<QString> valueAfter(const QStringList& arguments, const QString& flag);
// The design base after the sparse mode's folder; an option ("--…") is none.
std::optional<QString> sparseBase(const QStringList& arguments);
// The critique folder after the live mode's folder: neither a modifier nor the boost's folder.
std::optional<QString> critiqueFolder(const QStringList& arguments);
}
