#pragma once
#include <QtGlobal>

// Checks with simdjson that a stream of bytes is UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF) as it goes by, so a file is judged whole without being held whole.
// The bytes may arrive in pieces cut anywhere: a character cut at a piece's end waits for the
// rest of it.
class Utf8Stream {
public:
    void feed(const char* data, qint64 size);
    // Whether all bytes fed so far are UTF-8 and end with a whole character.
    bool complete() const { return valid && cutSize == 0; }

private:
    qint64 finishCut(const char* data, qint64 size);

    bool valid = true;
    char cut[4] = {};  // the start of a character cut at the last piece's end
    int cutSize = 0;
};
