// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "scan.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <immintrin.h>
#define PUZZLE_SSE2 1
#endif

namespace puzzle::detail {

namespace {

// The scan for the end of a long line: the first byte in [p, end) that is LF, CR or 0x1A,
// or end. A long line spends nearly all its time here, so it must keep up with memchr, which
// the C library runs with the widest vectors the processor has (on x86-64 about as fast as
// the caches deliver). The exact test takes two compares for the three bytes:
// (b | 0x10) == 0x1A holds for 0x0A and 0x1A alone, and b == 0x0D.

const char *findBreakBytewise(const char *p, const char *end) noexcept
{
    while (p != end && !isBreak(*p))
        ++p;
    return p;
}

#ifdef PUZZLE_SSE2
const char *findBreakSse2(const char *p, const char *end) noexcept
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
#endif

#if defined(PUZZLE_SSE2) && (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define PUZZLE_AVX2 1
// 128 bytes a step in 32-byte vectors, where the processor has AVX2 (checked at run time).
// A first test asks only "is any byte of these 128 below 0x20?", from the bytewise minimum
// of the four vectors: as many operations as memchr's one compare a vector. Control bytes
// are rare in text; a block that has one gets the exact test, so a line full of TABs is
// slower, but still right.
__attribute__((target("avx2"))) inline __m256i breaksAvx2(__m256i v) noexcept
{
    return _mm256_or_si256(
        _mm256_cmpeq_epi8(_mm256_or_si256(v, _mm256_set1_epi8(0x10)), _mm256_set1_epi8(SUB)),
        _mm256_cmpeq_epi8(v, _mm256_set1_epi8(CR)));
}

__attribute__((target("avx2"))) inline __m256i load(const char *at) noexcept
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
}

__attribute__((target("avx2"))) const char *findBreakAvx2(const char *p, const char *end) noexcept
{
    if (end - p >= 32) {
        // One unaligned vector, then on from the next 32-byte boundary: loads that straddle
        // cache lines would cost a quarter of the speed (the row's nine bytes leave p odd).
        if (const auto mask = std::uint32_t(_mm256_movemask_epi8(breaksAvx2(load(p)))); mask != 0)
            return p + std::countr_zero(mask);
        p += 32 - (reinterpret_cast<std::uintptr_t>(p) & 31);
    }
    while (end - p >= 128) {
        const __m256i v0 = load(p), v1 = load(p + 32), v2 = load(p + 64), v3 = load(p + 96);
        const __m256i least = _mm256_min_epu8(_mm256_min_epu8(v0, v1), _mm256_min_epu8(v2, v3));
        const __m256i control
            = _mm256_cmpeq_epi8(_mm256_min_epu8(least, _mm256_set1_epi8(0x1F)), least);
        if (!_mm256_testz_si256(control, control)) {
            const std::uint64_t low
                = std::uint64_t(std::uint32_t(_mm256_movemask_epi8(breaksAvx2(v0))))
                | std::uint64_t(std::uint32_t(_mm256_movemask_epi8(breaksAvx2(v1)))) << 32;
            if (low != 0)
                return p + std::countr_zero(low);
            const std::uint64_t high
                = std::uint64_t(std::uint32_t(_mm256_movemask_epi8(breaksAvx2(v2))))
                | std::uint64_t(std::uint32_t(_mm256_movemask_epi8(breaksAvx2(v3)))) << 32;
            if (high != 0)
                return p + 64 + std::countr_zero(high);
        }
        p += 128;
    }
    while (end - p >= 32) {
        if (const auto mask = std::uint32_t(_mm256_movemask_epi8(breaksAvx2(load(p)))); mask != 0)
            return p + std::countr_zero(mask);
        p += 32;
    }
    return findBreakSse2(p, end);
}
#endif

#if defined(PUZZLE_AVX2)
bool hasAvx2() noexcept
{
    static const bool yes = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
    return yes;
}
#endif

} // namespace

// Each form falls back to the next simpler one where the build or the processor lacks it.
const char *findBreak(Scan scan, const char *p, const char *end) noexcept
{
    switch (scan) {
    case Scan::best:
    case Scan::avx2:
#if defined(PUZZLE_AVX2)
        if (hasAvx2())
            return findBreakAvx2(p, end);
#endif
        [[fallthrough]];
    case Scan::sse2:
#if defined(PUZZLE_SSE2)
        return findBreakSse2(p, end);
#endif
        [[fallthrough]];
    case Scan::bytewise:
        break;
    }
    return findBreakBytewise(p, end);
}

} // namespace puzzle::detail
