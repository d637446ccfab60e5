// Unsigned 128-bit integers for the exact arithmetic of the calculation: the
// compiler's own type where it has one, plain 64-bit C++ elsewhere (or when
// LEDOVAR_PORTABLE_WIDE is defined, so that this version is tested too).
#pragma once

#include <bit>
#include <cstdint>

namespace ledovar {

struct Wide {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;

    constexpr bool Bit(int index) const {
        return index >= 64 ? (hi >> (index - 64)) & 1 : (lo >> index) & 1;
    }
    // Whether any of the bits below index is set.
    constexpr bool AnyBelow(int index) const {
        if (index >= 64) return lo != 0 || (index > 64 && (hi << (128 - index)) != 0);
        return index > 0 && (lo << (64 - index)) != 0;
    }
    // Shifts by 0 to 127 bits.
    constexpr Wide ShiftedRight(int count) const {
        if (count == 0) return *this;
        if (count >= 64) return {0, hi >> (count - 64)};
        return {hi >> count, (lo >> count) | (hi << (64 - count))};
    }
    constexpr Wide ShiftedLeft(int count) const {
        if (count == 0) return *this;
        if (count >= 64) return {lo << (count - 64), 0};
        return {(hi << count) | (lo >> (64 - count)), lo << count};
    }
};

// Rounding to nearest, ties to even, of a number cut after its bit kept: half
// is the first bit cut off, rest whether any bit after it is set.
constexpr bool RoundsUp(std::uint64_t kept, bool half, bool rest) {
    return half && (rest || (kept & 1) != 0);
}

constexpr bool operator<(const Wide& a, const Wide& b) {
    return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
}

constexpr Wide operator+(const Wide& a, const Wide& b) {
    const std::uint64_t lo = a.lo + b.lo;
    return {a.hi + b.hi + (lo < a.lo ? 1 : 0), lo};
}

constexpr Wide operator-(const Wide& a, const Wide& b) {
    return {a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo};
}

#if defined(__SIZEOF_INT128__) && !defined(LEDOVAR_PORTABLE_WIDE)

__extension__ typedef unsigned __int128 NativeWide;

inline Wide Multiply(std::uint64_t a, std::uint64_t b) {
    const NativeWide product = static_cast<NativeWide>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

// The quotient of n by d, which must be below 2^64 (n.hi < d), and the
// remainder.
inline std::uint64_t Divide(const Wide& n, std::uint64_t d, std::uint64_t& remainder) {
    const NativeWide numerator = (static_cast<NativeWide>(n.hi) << 64) | n.lo;
    const auto quotient = static_cast<std::uint64_t>(numerator / d);
    remainder = n.lo - quotient * d;
    return quotient;
}

#else

inline Wide Multiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const std::uint64_t low = aLow * bLow;
    const std::uint64_t middle1 = aHigh * bLow + (low >> 32);
    const std::uint64_t middle2 = aLow * bHigh + (middle1 & 0xFFFFFFFFu);
    return {aHigh * bHigh + (middle1 >> 32) + (middle2 >> 32),
            (middle2 << 32) | (low & 0xFFFFFFFFu)};
}

// Long division in 32-bit digits (Knuth's algorithm D for a two-digit
// divisor): the quotient of n by d, which must be below 2^64 (n.hi < d), and
// the remainder.
inline std::uint64_t Divide(const Wide& n, std::uint64_t d, std::uint64_t& remainder) {
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
    const int shift = std::countl_zero(d);
    d <<= shift;
    const std::uint64_t dHigh = d >> 32, dLow = d & 0xFFFFFFFFu;
    const Wide shifted = n.ShiftedLeft(shift);
    const std::uint64_t top = shifted.hi;
    const std::uint64_t n1 = shifted.lo >> 32, n0 = shifted.lo & 0xFFFFFFFFu;

    // One quotient digit of (high * 2^32 + next) / d, where high < d.
    auto digit = [&](std::uint64_t high, std::uint64_t next) {
        std::uint64_t q = high / dHigh;
        std::uint64_t r = high - q * dHigh;
        while (q >= kBase || q * dLow > (r << 32) + next) {
            --q;
            r += dHigh;
            if (r >= kBase) break;
        }
        return q;
    };
    const std::uint64_t q1 = digit(top, n1);
    const std::uint64_t middle = (top << 32) + n1 - q1 * d;
    const std::uint64_t q0 = digit(middle, n0);
    remainder = ((middle << 32) + n0 - q0 * d) >> shift;
    return (q1 << 32) | q0;
}

#endif

}  // namespace ledovar
