/*
 * Searches for the known terminal programs in table order and starts the first one found,
 * detached, with the command behind the flag that program expects. With only xterm installed,
 * {"top"} becomes {path of xterm, "-e", "top"}.
 */
#include "TerminalEmulator.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
struct Candidate {
    const char* program;
    const char* commandFlag; // what precedes the command and its arguments
};

constexpr Candidate kCandidates[] = {
    {"x-terminal-emulator", "-e"},
    {"gnome-terminal", "--"},
    {"konsole", "-e"},
    {"xterm", "-e"},
};
}

std::optional<QStringList> TerminalEmulator::commandLine(const QStringList& command)
{
    for (const Candidate& candidate : kCandidates) {
        const QString path = QStandardPaths::findExecutable(candidate.program);
        if (!path.isEmpty())
            return QStringList{path, candidate.commandFlag} + command;
    }
    return std::nullopt;
}

bool TerminalEmulator::open(const QStringList& command, const QProcessEnvironment& environment)
{
    const auto line = commandLine(command);
    if (!line)
        return false;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setProgram(line->first());
    process.setArguments(line->mid(1));
    // True means the terminal program started; how the command inside it fares is not known here.
    // The detached process outlives the local QProcess.
    return process.startDetached();
}
