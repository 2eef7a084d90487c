/*
 * Formats values as text and writes finished lines to standard output. Each line is flushed at
 * once, so it is visible even if the benchmark hangs later.
 */
#include "BenchOutput.h"

#include <cstdio>

QString BenchOutput::list(const QStringList& texts)
{
    QStringList quoted;
    for (const QString& text : texts)
        quoted.append(QLatin1Char('"') + text + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString BenchOutput::boolean(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void BenchOutput::line(const QStringList& items)
{
    std::fputs((items.join(QLatin1Char(' ')) + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}
