// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The scan for the end of a long line. A nine-line puzzle never needs it; a file whose line
// runs on for megabytes spends nearly all its time here, so it keeps within reach of memchr
// with SSE2, which every x86-64 processor has (no run-time dispatch). Elsewhere a byte loop.
#include "linebreak.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <bit>
#include <cstdint>
#include <emmintrin.h>
#endif

namespace puzzle::detail {

namespace {

const char *findBreakBytewise(const char *p, const char *end) noexcept
{
    while (p != end && !isBreak(*p))
        ++p;
    return p;
}

} // namespace

#if defined(__SSE2__) || defined(_M_X64)

// Two compares for the three bytes: (b | 0x10) == 0x1A holds for 0x0A and 0x1A alone, and
// b == 0x0D. Four vectors a step, from a 16-byte boundary (the row's nine bytes leave p odd,
// and loads that straddle cache lines cost speed).
const char *findBreak(const char *p, const char *end) noexcept
{
    const __m128i bit4 = _mm_set1_epi8(0x10);
    const __m128i sub = _mm_set1_epi8(SUB);
    const __m128i cr = _mm_set1_epi8(CR);
    const auto match = [&](const char *at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        return _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(v, bit4), sub), _mm_cmpeq_epi8(v, cr));
    };
    if (end - p >= 16) { // one unaligned vector, then on from a 16-byte boundary
        if (const int mask = _mm_movemask_epi8(match(p)); mask != 0)
            return p + std::countr_zero(unsigned(mask));
        p += 16 - (reinterpret_cast<std::uintptr_t>(p) & 15);
    }
    while (end - p >= 64) {
        const __m128i m0 = match(p), m1 = match(p + 16), m2 = match(p + 32), m3 = match(p + 48);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3))) != 0) {
            const std::uint64_t mask = std::uint64_t(std::uint16_t(_mm_movemask_epi8(m0)))
                | std::uint64_t(std::uint16_t(_mm_movemask_epi8(m1))) << 16
                | std::uint64_t(std::uint16_t(_mm_movemask_epi8(m2))) << 32
                | std::uint64_t(std::uint16_t(_mm_movemask_epi8(m3))) << 48;
            return p + std::countr_zero(mask);
        }
        p += 64;
    }
    while (end - p >= 16) {
        if (const int mask = _mm_movemask_epi8(match(p)); mask != 0)
            return p + std::countr_zero(unsigned(mask));
        p += 16;
    }
    return findBreakBytewise(p, end);
}

#else

const char *findBreak(const char *p, const char *end) noexcept
{
    return findBreakBytewise(p, end);
}

#endif

} // namespace puzzle::detail
