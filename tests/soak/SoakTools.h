#pragma once
// What the soaks of this folder share: the fresh home of a saving process, its report lines
// and the seed of the random moments.
#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <QtGlobal>
#include <unistd.h>

namespace SoakTools {
inline void useHome(const QString& home)
{
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
}

// One line on standard output, unbuffered, so that it is out before a kill.
inline void report(const QByteArray& line)
{
    const QByteArray text = line + '\n';
    [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, text.constData(), size_t(text.size()));
}

// NUBRIK_SOAK_SEED repeats the random moments of an earlier run.
inline quint32 seed()
{
    return qEnvironmentVariableIsSet("NUBRIK_SOAK_SEED") ? qEnvironmentVariable("NUBRIK_SOAK_SEED").toUInt()
                                                         : QRandomGenerator::system()->generate();
}
}
