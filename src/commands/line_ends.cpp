#include "commands/line_ends.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#define KESTRANO_SSE2_BLOCKS 1
#endif

namespace kestrano {
namespace {

// The text moves down by one byte for every CRLF. Once it has moved by a whole block, a block can be stored
// in its new place before the bytes after it are read: the store lands below them.
constexpr std::ptrdiff_t kBlock = 16;

// CR and CRLF at `from` (a CR) become one LF at `to`; the reading point after them.
inline char* lineEnd(char*& to, char* from) {
    *to++ = '\n';
    return from + (from[1] == '\n' ? 2 : 1);
}

// The bytes from `from` up to `end`, one by one; the reading point after them, past `end` when the last
// is a CR whose LF comes after it.
char* normaliseBytes(char*& to, char* from, const char* end) {
    while (from < end) {
        if (*from == '\r')
            from = lineEnd(to, from);
        else
            *to++ = *from++;
    }
    return from;
}

#if KESTRANO_SSE2_BLOCKS
// Whether this processor runs the block loop. Every x86-64 processor has SSE2; a 32-bit one is asked.
bool blocksRun() {
#if defined(__x86_64__)
    return true;
#else
    // Asked once; the processor is inspected here rather than trusted to a constructor having run first.
    static const bool sse2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse2") != 0;
    }();
    return sse2;
#endif
}

// The rest of the text 16 bytes at a time, for `from` at least kBlock bytes above `to`; the writing point
// after it. A block without CR is stored as it is; in one whose every CR is followed by LF, each CR is
// skipped by storing the block again from the byte after it, one byte lower; a block with a lone CR goes
// byte by byte. One branch per block rather than two library calls per line: a text of short CRLF lines
// is done about three times as fast.
__attribute__((target("sse2"))) char* normaliseBlocks(char* to, char* from, const char* end) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // A block reads its 16 bytes, the one after them, and, when it skips a CR, 16 bytes from the byte after
    // the CR: never beyond 32 bytes from its start.
    while (end - from >= 2 * kBlock) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        // Stored at once: whatever the block holds, its bytes before the first CR stand there as they are.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
        const __m128i isCr = _mm_cmpeq_epi8(bytes, cr);
        const int crs = _mm_movemask_epi8(isCr);
        if (crs == 0) {
            to += kBlock;
            from += kBlock;
            continue;
        }
        const __m128i followedByLf = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 1)), lf);
        int crlfs = _mm_movemask_epi8(_mm_and_si128(isCr, followedByLf));
        if (crlfs != crs) {
            from = normaliseBytes(to, from, from + kBlock);
            continue;
        }
        int kept = 0;  // the block's bytes before `kept` are in place, ending at `to`
        while (crlfs != 0) {
            const int cut = __builtin_ctz(static_cast<unsigned>(crlfs));
            crlfs &= crlfs - 1;
            to += cut - kept;
            kept = cut + 1;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + kept)));
        }
        to += kBlock - kept;
        from += kBlock;
    }
    normaliseBytes(to, from, end);
    return to;
}
#endif

}  // namespace

void normaliseSource(char* text) {
    char* from = text;
    if (from[0] == '\xEF' && from[1] == '\xBB' && from[2] == '\xBF') from += 3;
    char* cr = std::strchr(from, '\r');
    if (from == text && cr == nullptr) return;
    const char* scanned = cr != nullptr ? cr : from;  // no zero byte before here
    const char* end = scanned + std::strlen(scanned);
    char* to = text;
    // Line by line, each line moved down in one library call, until the text has moved by a block.
    for (;;) {
        const auto run = static_cast<std::size_t>((cr != nullptr ? cr : end) - from);
        std::memmove(to, from, run);
        to += run;
        from += run;
        if (cr == nullptr) break;
        from = lineEnd(to, from);
#if KESTRANO_SSE2_BLOCKS
        if (from - to >= kBlock && blocksRun()) {
            to = normaliseBlocks(to, from, end);
            break;
        }
#endif
        cr = static_cast<char*>(std::memchr(from, '\r', static_cast<std::size_t>(end - from)));
    }
    *to = '\0';
}

}  // namespace kestrano
