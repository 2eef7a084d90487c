#include "Utf8Check.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NUBRIK_UTF8_BLOCKS 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// The index of the first byte at or after `i` that is not plain ASCII, 16 or 8 at a time.
qint64 skipAscii(const unsigned char* bytes, qint64 i, qint64 size)
{
#ifdef __SSE2__
    while (i + 16 <= size) {
        const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
        if (high)
            return i + __builtin_ctz(unsigned(high));
        i += 16;
    }
#endif
    constexpr quint64 highBits = 0x8080808080808080ULL;
    while (i + 8 <= size) {
        quint64 word;
        std::memcpy(&word, bytes + i, 8);
        word = qFromLittleEndian(word);  // the first byte in the lowest bits
        if (word & highBits)
            return i + __builtin_ctzll(word & highBits) / 8;
        i += 8;
    }
    while (i < size && bytes[i] < 0x80)
        ++i;
    return i;
}

#ifdef NUBRIK_UTF8_BLOCKS
// The table-driven check of Keiser and Lemire ("Validating UTF-8 in less than one instruction
// per byte", 2021): three table look-ups classify each byte with the byte before it, and the
// third and fourth bytes of long characters are matched against their lead bytes.
constexpr unsigned char tooShort = 1 << 0;   // a lead byte followed by ASCII or another lead byte
constexpr unsigned char tooLong = 1 << 1;    // ASCII followed by a continuation byte
constexpr unsigned char overlong3 = 1 << 2;  // E0 followed by 80..9F
constexpr unsigned char tooLarge = 1 << 3;   // above U+10FFFF
constexpr unsigned char surrogate = 1 << 4;  // ED followed by A0..BF
constexpr unsigned char overlong2 = 1 << 5;  // C0 or C1
constexpr unsigned char tooLarge1000 = 1 << 6;
constexpr unsigned char overlong4 = 1 << 6;  // F0 followed by 80..8F
constexpr unsigned char twoContinuations = 1 << 7;
constexpr unsigned char carry = tooShort | tooLong | twoContinuations;

#define NUBRIK_AVX2 __attribute__((target("avx2")))

NUBRIK_AVX2 __m256i table(unsigned char a0, unsigned char a1, unsigned char a2, unsigned char a3, unsigned char a4,
                          unsigned char a5, unsigned char a6, unsigned char a7, unsigned char a8, unsigned char a9,
                          unsigned char a10, unsigned char a11, unsigned char a12, unsigned char a13, unsigned char a14,
                          unsigned char a15)
{
    return _mm256_setr_epi8(char(a0), char(a1), char(a2), char(a3), char(a4), char(a5), char(a6), char(a7), char(a8),
                            char(a9), char(a10), char(a11), char(a12), char(a13), char(a14), char(a15), char(a0),
                            char(a1), char(a2), char(a3), char(a4), char(a5), char(a6), char(a7), char(a8), char(a9),
                            char(a10), char(a11), char(a12), char(a13), char(a14), char(a15));
}

NUBRIK_AVX2 __m256i highNibbles(__m256i v)
{
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

// The block shifted by N bytes, the last N bytes of the block before in front.
template<int N>
NUBRIK_AVX2 __m256i shiftedIn(__m256i block, __m256i before)
{
    return _mm256_alignr_epi8(block, _mm256_permute2x128_si256(before, block, 0x21), 16 - N);
}

NUBRIK_AVX2 __m256i specialCases(__m256i block, __m256i previous1)
{
    const __m256i byte1High = _mm256_shuffle_epi8(
        table(tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, twoContinuations,
              twoContinuations, twoContinuations, twoContinuations, tooShort | overlong2, tooShort,
              tooShort | overlong3 | surrogate, tooShort | tooLarge | tooLarge1000 | overlong4),
        highNibbles(previous1));
    const __m256i byte1Low = _mm256_shuffle_epi8(
        table(carry | overlong3 | overlong2 | overlong4, carry | overlong2, carry, carry, carry | tooLarge,
              carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000,
              carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000,
              carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000,
              carry | tooLarge | tooLarge1000 | surrogate, carry | tooLarge | tooLarge1000,
              carry | tooLarge | tooLarge1000),
        _mm256_and_si256(previous1, _mm256_set1_epi8(0x0F)));
    const __m256i byte2High = _mm256_shuffle_epi8(
        table(tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort,
              tooLong | overlong2 | twoContinuations | overlong3 | tooLarge1000 | overlong4,
              tooLong | overlong2 | twoContinuations | overlong3 | tooLarge,
              tooLong | overlong2 | twoContinuations | surrogate | tooLarge,
              tooLong | overlong2 | twoContinuations | surrogate | tooLarge, tooShort, tooShort, tooShort, tooShort),
        highNibbles(block));
    return _mm256_and_si256(_mm256_and_si256(byte1High, byte1Low), byte2High);
}

// Errors of a block given the block before: wrong pairs of bytes, and continuation bytes
// where a lead byte two or three places before wants one or does not.
NUBRIK_AVX2 __m256i blockErrors(__m256i block, __m256i before)
{
    const __m256i special = specialCases(block, shiftedIn<1>(block, before));
    const __m256i third = _mm256_subs_epu8(shiftedIn<2>(block, before), _mm256_set1_epi8(char(0xE0 - 0x80)));
    const __m256i fourth = _mm256_subs_epu8(shiftedIn<3>(block, before), _mm256_set1_epi8(char(0xF0 - 0x80)));
    const __m256i wanted = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(char(0x80)));
    return _mm256_xor_si256(wanted, special);
}

// Nonzero where one of the last three bytes starts a character the block does not finish.
NUBRIK_AVX2 __m256i endsInside(__m256i block)
{
    const __m256i limits = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, char(0xF0 - 1),
                                            char(0xE0 - 1), char(0xC0 - 1));
    return _mm256_subs_epu8(block, limits);
}

// Checks whole blocks; returns false on an error.
NUBRIK_AVX2 bool checkBlocks(const unsigned char* bytes, qint64 count, unsigned char* previous,
                             unsigned char* unfinished)
{
    __m256i before = _mm256_load_si256(reinterpret_cast<const __m256i*>(previous));
    __m256i open = _mm256_load_si256(reinterpret_cast<const __m256i*>(unfinished));
    __m256i errors = _mm256_setzero_si256();
    for (qint64 i = 0; i < count; ++i) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32 * i));
        // No shortcut for ASCII blocks: with an umlaut every few words it would mostly guess wrong.
        errors = _mm256_or_si256(errors, blockErrors(block, before));
        open = endsInside(block);
        before = block;
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(previous), before);
    _mm256_store_si256(reinterpret_cast<__m256i*>(unfinished), open);
    return _mm256_testz_si256(errors, errors);
}
#endif
}

Utf8Check::Utf8Check(Way way)
{
#ifdef NUBRIK_UTF8_BLOCKS
    wide = way == Way::fastest && __builtin_cpu_supports("avx2");
#else
    Q_UNUSED(way);
#endif
}

void Utf8Check::feed(const char* data, qint64 size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    if (wide)
        feedBlocks(bytes, size);
    else
        feedBytewise(bytes, size);
}

bool Utf8Check::complete()
{
    if (!wide)
        return valid && need == 0;
    if (stagedSize > 0) {
        // Zero bytes are ASCII: they end the stream as its end does.
        std::memset(staged + stagedSize, 0, size_t(32 - stagedSize));
        stagedSize = 0;
        feedBlocks(staged, 32);
    }
    static constexpr unsigned char none[32] = {};
    return valid && std::memcmp(unfinished, none, 32) == 0;
}

void Utf8Check::feedBlocks(const unsigned char* bytes, qint64 size)
{
#ifdef NUBRIK_UTF8_BLOCKS
    if (stagedSize > 0) {
        const qint64 taken = std::min<qint64>(32 - stagedSize, size);
        std::memcpy(staged + stagedSize, bytes, size_t(taken));
        stagedSize += int(taken);
        bytes += taken;
        size -= taken;
        if (stagedSize < 32)
            return;
        stagedSize = 0;
        valid = checkBlocks(staged, 1, previous, unfinished) && valid;
    }
    valid = checkBlocks(bytes, size / 32, previous, unfinished) && valid;
    stagedSize = int(size % 32);
    std::memcpy(staged, bytes + size - stagedSize, size_t(stagedSize));
#else
    Q_UNUSED(bytes);
    Q_UNUSED(size);
#endif
}

void Utf8Check::feedBytewise(const unsigned char* bytes, qint64 size)
{
    qint64 i = 0;
    while (i < size && valid) {
        if (need == 0)
            i = skipAscii(bytes, i, size);
        if (i < size)
            stepBytewise(bytes[i++]);
    }
}

void Utf8Check::stepBytewise(unsigned char b)
{
    if (need > 0) {
        if (b < low || b > high) {
            valid = false;
            return;
        }
        --need;
        low = 0x80;
        high = 0xBF;
        return;
    }
    if (b < 0x80)
        return;
    low = 0x80;
    high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        if (b == 0xE0)
            low = 0xA0;  // no overlong forms
        if (b == 0xED)
            high = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        if (b == 0xF0)
            low = 0x90;
        if (b == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        valid = false;
    }
}
