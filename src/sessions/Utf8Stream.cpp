#include "Utf8Stream.h"

#include <algorithm>
#include <simdjson.h>

namespace {
// The bytes of the character a byte starts (1 for a byte that starts none: it fails anyway).
int characterLength(unsigned char lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The length of data[0, size) without a character cut off at its end. Cutting where a byte
// starts a character keeps the verdict: two UTF-8 pieces make UTF-8, and in UTF-8 such a
// byte always starts a character.
qint64 wholeCharacters(const char* data, qint64 size)
{
    for (qint64 at = size - 1; at >= std::max<qint64>(0, size - 3); --at) {
        const auto byte = static_cast<unsigned char>(data[at]);
        if ((byte & 0xC0) != 0x80)
            return at + characterLength(byte) > size ? at : size;
    }
    return size;
}
}

void Utf8Stream::feed(const char* data, qint64 size)
{
    const qint64 used = finishCut(data, size);
    data += used;
    size -= used;
    const qint64 whole = wholeCharacters(data, size);
    valid = valid && simdjson::validate_utf8(data, size_t(whole));
    std::copy(data + whole, data + size, cut + cutSize);
    cutSize += int(size - whole);
}

// Completes the cut character from the front of the piece and checks it; the bytes it took.
qint64 Utf8Stream::finishCut(const char* data, qint64 size)
{
    if (cutSize == 0)
        return 0;
    const qint64 taken = std::min<qint64>(characterLength(static_cast<unsigned char>(cut[0])) - cutSize, size);
    std::copy(data, data + taken, cut + cutSize);
    cutSize += int(taken);
    if (cutSize == characterLength(static_cast<unsigned char>(cut[0]))) {
        valid = valid && simdjson::validate_utf8(cut, size_t(cutSize));
        cutSize = 0;
    }
    return taken;
}
