#pragma once
#include "LogPiece.h"

#include <QFile>
#include <memory>

class Utf8Stream;

// Reads one piece of a session log in small chunks, checks that its lines are UTF-8 and reads
// every line that holds the quoted word "usage"; other lines cost only the search for it.
// Blocks on the file; any thread.
class LogPieceReader {
public:
    static LogPieceContent read(const LogPiece& piece);

private:
    explicit LogPieceReader(std::vector<UsageLine>& lines) : found(lines) {}

    bool readLines(QFile& file, qint64 at, qint64 end);
    char* room(qint64 carried);
    void feed(Utf8Stream& utf8, const char* data, qint64 size);
    void line(const char* data, qint64 size);

    std::vector<UsageLine>& found;
    std::unique_ptr<char[]> buffer;  // not zero-filled
    qint64 capacity = 0;
};
