#pragma once
#include <QtGlobal>

// Checks that a stream of bytes is UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF) as it goes by, so a file is judged whole without being held whole. The bytes may
// arrive in pieces cut anywhere. With AVX2 it checks 32 bytes at a time without branching on
// each character, as text with an umlaut every few words would make a byte-wise check do.
class Utf8Check {
public:
    enum class Way { fastest, bytewise };
    explicit Utf8Check(Way way = Way::fastest);

    void feed(const char* data, qint64 size);
    // Whether all bytes fed so far are UTF-8 and end with a whole character.
    bool complete();

private:
    void feedBytewise(const unsigned char* bytes, qint64 size);
    void stepBytewise(unsigned char b);
    void feedBlocks(const unsigned char* bytes, qint64 size);

    bool wide = false;  // the CPU has AVX2
    bool valid = true;
    // Byte-wise: the continuation bytes still wanted and the range of the next one.
    int need = 0;
    unsigned char low = 0x80, high = 0xBF;
    // In blocks: the block before, whether it ended inside a character, and the bytes
    // that do not yet fill a block.
    alignas(32) unsigned char previous[32] = {};
    alignas(32) unsigned char unfinished[32] = {};
    alignas(32) unsigned char staged[32] = {};
    int stagedSize = 0;
};
