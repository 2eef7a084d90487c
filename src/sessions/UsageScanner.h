#pragma once
#include "DayUsage.h"

#include <QList>

// Sums Claude Code's token usage per local calendar day from the session logs below
// ~/.claude/projects ("*.jsonl", one JSON object per line).
namespace UsageScanner {
// Logs larger than this are read in several pieces side by side, cut where lines start.
constexpr qint64 pieceBytes = 4 << 20;

// One record per day of the last `days` days (today last), days without usage included.
// Reads every log modified inside that window line by line, on all cores; blocks, so callers
// run it off the main thread. Unreadable files, files that are not UTF-8, malformed lines and
// lines longer than 16 MiB are skipped.
QList<DayUsage> scan(int days);
}
