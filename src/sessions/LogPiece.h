#pragma once
#include "UsageLine.h"

#include <QString>
#include <vector>

// A stretch of one session log: the lines that start inside [begin, end). Large logs are cut
// into several pieces so that all cores share them; the last piece reads on to the end of
// the file, the line running over a piece's end belongs to that piece.
struct LogPiece {
    QString path;
    qint64 begin = 0;
    qint64 end = 0;
    bool last = true;  // the log's last piece
};

// What one piece holds: its usage lines in file order, to be counted later in walk order.
struct LogPieceContent {
    bool readable = false;  // read to the end of its lines, and these are UTF-8
    bool last = true;
    std::vector<UsageLine> lines;
};
