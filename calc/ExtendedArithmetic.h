// Arithmetic with a 64-bit significand, rounded to nearest with ties to even
// after every operation, in integers only: the same bits on every processor
// and with every compiler, whatever the floating-point environment.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

namespace ledovar {

// ±Significand × 2^Exponent with a 64-bit significand whose top bit is set,
// or zero when Significand is 0.
struct Extended {
    bool Negative = false;
    std::uint64_t Significand = 0;
    int Exponent = 0;
};

static_assert(std::numeric_limits<double>::is_iec559, "double must be IEEE 754 binary64");

// A finite, normal double's exact value.
constexpr Extended ToExtended(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    return {(bits >> 63) != 0, (fraction | std::uint64_t{1} << 52) << 11, biased - 1075 - 11};
}

// value / 1000.
Extended Thousandth(std::int32_t value);

// a - b for a positive b between 1 and 4 and an a that is a thousandth of a
// 32-bit integer.
Extended Difference(const Extended& a, const Extended& b);

// a / b for a non-zero b.
Extended Quotient(const Extended& a, const Extended& b);

// Rounded to a 53-bit significand: value must lie in the range of normal
// doubles (or be zero).
double ToDouble(const Extended& value);

}  // namespace ledovar
