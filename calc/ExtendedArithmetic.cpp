#include "ExtendedArithmetic.h"

#include <algorithm>
#include <array>

#include "Wide.h"

namespace ledovar {

namespace {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// Adds one unit in the last place of a 64-bit significand.
void increment(std::uint64_t& significand, int& exponent) {
    if (++significand == 0) {
        significand = kTopBit;
        ++exponent;
    }
}

// ±magnitude × 2^exponent rounded to a 64-bit significand, for a magnitude
// below 2^127; inexactBelow tells that something non-zero lies below its last
// bit.  An exact zero is +0, as in round-to-nearest arithmetic.
Extended rounded(bool negative, const Wide& magnitude, int exponent, bool inexactBelow = false) {
    if (magnitude.hi == 0) {
        if (magnitude.lo == 0) return {};
        const int shift = std::countl_zero(magnitude.lo);
        return {negative, magnitude.lo << shift, exponent - shift};
    }
    const int dropped = 64 - std::countl_zero(magnitude.hi);
    std::uint64_t kept = (magnitude.hi << (64 - dropped)) | (magnitude.lo >> dropped);
    const std::uint64_t droppedBits = magnitude.lo << (64 - dropped);
    exponent += dropped;
    if (RoundsUp(kept, (droppedBits >> 63) != 0, (droppedBits << 1) != 0 || inexactBelow))
        increment(kept, exponent);
    return {negative, kept, exponent};
}

// The binary places of r / 125 for every remainder r by 125:
// floor(r * 2^96 / 125), worked out 32 places at a time.
constexpr std::array<Wide, 125> kRemainderPlaces = [] {
    std::array<Wide, 125> table{};
    for (std::uint64_t r = 0; r < table.size(); ++r) {
        std::uint64_t rest = r, places[3];
        for (auto& place : places) {
            rest <<= 32;
            place = rest / 125;
            rest %= 125;
        }
        table[r] = {places[0], (places[1] << 32) | places[2]};
    }
    return table;
}();

}  // namespace

// value / 125 * 2^-3: the whole quotient by 125 and 96 binary places of the
// rest, below which something non-zero is left whenever the rest is (125
// divides no r * 2^96 for 0 < r < 125).
Extended Thousandth(std::int32_t value) {
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::uint64_t whole = magnitude / 125, rest = magnitude % 125;
    const Wide places = kRemainderPlaces[rest];
    return rounded(negative, {(whole << 32) | places.hi, places.lo}, -96 - 3, rest != 0);
}

// Both are put exactly on the finer of their two scales and subtracted there,
// then rounded once.  With 2^-10 <= |a| < 2^22 and 1 <= b < 4, the scales lie
// at most 22 bits apart, so the sum fits in 128 bits.
Extended Difference(const Extended& a, const Extended& b) {
    if (a.Significand == 0) return {true, b.Significand, b.Exponent};
    const int low = std::min(a.Exponent, b.Exponent);
    const Wide x = Wide{0, a.Significand}.ShiftedLeft(a.Exponent - low);
    const Wide y = Wide{0, b.Significand}.ShiftedLeft(b.Exponent - low);
    if (a.Negative) return rounded(true, x + y, low);
    return y < x ? rounded(false, x - y, low) : rounded(true, y - x, low);
}

// The numerator is scaled so that the integer quotient of the significands
// has exactly 64 bits; the remainder, against half the divisor, decides the
// rounding.  It is never exactly half, so no tie is left to break: that
// would need 2 × numerator = odd × divisor, but the numerator holds the
// factor 2^63, so 2 × numerator holds 2^64, which no odd multiple of a
// 64-bit divisor does.
Extended Quotient(const Extended& a, const Extended& b) {
    const bool negative = a.Negative != b.Negative;
    if (a.Significand == 0) return {negative, 0, 0};
    const bool atLeast = a.Significand >= b.Significand;
    const Wide numerator =
        atLeast ? Wide{a.Significand >> 1, a.Significand << 63} : Wide{a.Significand, 0};
    int exponent = a.Exponent - b.Exponent - (atLeast ? 63 : 64);
    std::uint64_t remainder = 0;
    std::uint64_t significand = Divide(numerator, b.Significand, remainder);
    if (remainder > b.Significand - remainder) increment(significand, exponent);
    return {negative, significand, exponent};
}

double ToDouble(const Extended& value) {
    const std::uint64_t sign = value.Negative ? kTopBit : 0;
    if (value.Significand == 0) return std::bit_cast<double>(sign);
    std::uint64_t kept = value.Significand >> 11;
    int exponent = value.Exponent + 11;
    if (RoundsUp(kept, (value.Significand >> 10) & 1, (value.Significand & 0x3FF) != 0)) {
        if (++kept == std::uint64_t{1} << 53) {
            kept >>= 1;
            ++exponent;
        }
    }
    const auto biased = static_cast<std::uint64_t>(exponent + 52 + 1023);
    return std::bit_cast<double>(sign | (biased << 52) | (kept & ((std::uint64_t{1} << 52) - 1)));
}

}  // namespace ledovar
