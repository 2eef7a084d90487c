/*
 * Parses the arguments here first, so a usage error is printed without reaching the app. A valid
 * intent goes over the single-instance socket; when nobody answers, the app is started and the
 * handover repeated until it succeeds or time runs out. All paths end in print, whose result
 * becomes the exit status.
 */
#include "IntentCall.h"
#include "app/Intent.h"
#include "platform/DesktopOpener.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace {
bool hasTerminal()
{
    return isatty(STDIN_FILENO) || isatty(STDOUT_FILENO) || isatty(STDERR_FILENO);
}

// Starts this executable as the app, apart from this process, and waits for its socket.
std::optional<QByteArray> startAppAndHandOver(const QStringList& arguments)
{
    if (!DesktopOpener::startDetached(QCoreApplication::applicationFilePath(), {}))
        return std::nullopt;
    // The deadline is checked between attempts, so one slow handover can outlast it; 10000 ms with
    // 100 ms pauses allows about 100 attempts.
    const QDeadlineTimer deadline(IntentCall::kStartWaitMs);
    while (!deadline.hasExpired()) {
        if (auto answer = SingleInstance::handOver(arguments))
            return answer;
        QThread::msleep(100);
    }
    return std::nullopt;
}

int print(const Intent::Reply& reply)
{
    FILE* out = reply.status == Intent::Reply::done ? stdout : stderr;
    if (!reply.text.isEmpty())
        std::fprintf(out, "%s\n", qUtf8Printable(reply.text));
    return int(reply.status);
}
}

int IntentCall::run(const QStringList& given)
{
    if (const auto parsed = Intent::parse(given); std::holds_alternative<Intent::Reply>(parsed))
        return print(std::get<Intent::Reply>(parsed));
    QStringList arguments = given;
    // Added after the local parse, so the app shows the reply as a notice when no stream reaches a
    // terminal.
    if (!hasTerminal())
        arguments.append(Intent::kNotifyFlag);
    auto answer = SingleInstance::handOver(arguments);
    if (!answer)
        answer = startAppAndHandOver(arguments);
    if (!answer)
        return print({Intent::Reply::refused, QStringLiteral("NUBRIK läuft nicht und ließ sich nicht starten.")});
    const auto reply = Intent::Reply::decode(*answer);
    return print(reply.value_or(Intent::Reply{Intent::Reply::refused,
                                              QStringLiteral("NUBRIK hat nicht geantwortet. Bitte erneut versuchen.")}));
}
