/*
 * Counts check results and passes each line as UTF-8 to the sink, standard output by default. All
 * lines leave through print(), which adds the line feed.
 */
#include "CheckTally.h"

#include <cstdio>

namespace {
void toStandardOutput(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}
}

CheckTally::CheckTally() : sink(toStandardOutput) {}

CheckTally::CheckTally(Sink sink) : sink(std::move(sink)) {}

void CheckTally::check(bool ok, const QString& text)
{
    // The conditional yields the member itself, not a copy, so the increment reaches the right
    // counter.
    ++(ok ? passed : failed);
    print(QStringLiteral("  %1 %2").arg(ok ? QChar(0x2713) : QChar(0x2717), text));
}

void CheckTally::title(const QString& text)
{
    print(text);
}

QString CheckTally::summary() const
{
    if (failed == 0)
        return QStringLiteral("Alles grün: %1 Prüfungen.").arg(passed);
    return QStringLiteral("%1 von %2 Prüfungen fehlgeschlagen.").arg(failed).arg(passed + failed);
}

void CheckTally::print(const QString& line)
{
    sink(line.toUtf8() + '\n');
}
