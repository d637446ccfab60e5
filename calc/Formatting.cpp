#include "Formatting.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#include "Wide.h"

static_assert(std::numeric_limits<double>::is_iec559, "double must be IEEE 754 binary64");

namespace ledovar {

namespace {

constexpr std::size_t kMinimumWidth = 5;

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;

constexpr std::array<std::uint64_t, 18> kPowersOfTen = [] {
    std::array<std::uint64_t, 18> powers{};
    std::uint64_t power = 1;
    for (auto& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// The bits of the doubles 10^0 ... 10^15: positive doubles order as their
// bits do, so these find a magnitude's decimal exponent.
constexpr std::array<std::uint64_t, 16> kPowerOfTenBits = [] {
    std::array<std::uint64_t, 16> bits{};
    double power = 1;
    for (auto& entry : bits) {
        entry = std::bit_cast<std::uint64_t>(power);
        power *= 10;
    }
    return bits;
}();

// x / 2^shift rounded to nearest, ties to even, for x below 2^110 and a
// result below 2^64.
std::uint64_t roundedShift(const Wide& x, int shift) {
    if (shift >= 112) return 0;
    const std::uint64_t kept = x.ShiftedRight(shift).lo;
    return kept + (RoundsUp(kept, x.Bit(shift - 1), x.AnyBelow(shift - 1)) ? 1 : 0);
}

// A magnitude significand × 2^-shift (below 2^53, so shift >= 1) in whole
// hundredths: its decimal digits rounded to nearest, ties to even, at the
// seventeenth decimal below 10 and at the eighteenth significant digit from 10
// up, and that digit string rounded at the second decimal half away from zero.
std::uint64_t hundredths(std::uint64_t magnitudeBits, std::uint64_t significand, int shift) {
    std::size_t integerDigits = 1;
    while (integerDigits < kPowerOfTenBits.size() &&
           magnitudeBits >= kPowerOfTenBits[integerDigits])
        ++integerDigits;
    const std::size_t decimals = 18 - integerDigits;
    const std::uint64_t digits = roundedShift(Multiply(significand, kPowersOfTen[decimals]), shift);
    if (decimals == 2) return digits;
    return (digits + 5 * kPowersOfTen[decimals - 3]) / kPowersOfTen[decimals - 2];
}

char* writeDigits(std::uint64_t value, char* out) {
    char digits[20];
    char* first = digits + sizeof digits;
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return std::copy(first, digits + sizeof digits, out);
}

// A whole magnitude significand × 2^exponent (up to 2^1024): all its digits,
// then rounded to eighteen significant digits, to nearest with ties to even;
// its decimals are zero.
char* writeWholeNumber(std::uint64_t significand, int exponent, char* out) {
    std::array<std::uint32_t, 35> limbs{};
    const auto word = static_cast<std::size_t>(exponent / 32);
    const Wide shifted = Wide{0, significand}.ShiftedLeft(exponent % 32);
    limbs[word] = static_cast<std::uint32_t>(shifted.lo);
    limbs[word + 1] = static_cast<std::uint32_t>(shifted.lo >> 32);
    limbs[word + 2] = static_cast<std::uint32_t>(shifted.hi);
    std::size_t count = word + 3;

    char digits[330];
    char* const last = digits + sizeof digits;
    char* first = last;
    while (count > 0) {
        std::uint64_t rest = 0;
        for (std::size_t i = count; i-- > 0;) {
            const std::uint64_t current = (rest << 32) | limbs[i];
            limbs[i] = static_cast<std::uint32_t>(current / 1'000'000'000);
            rest = current % 1'000'000'000;
        }
        while (count > 0 && limbs[count - 1] == 0) --count;
        for (int i = 0; i < 9; ++i) {
            *--first = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
    }
    while (*first == '0') ++first;

    constexpr std::ptrdiff_t kSignificant = 18;
    if (last - first > kSignificant) {
        char* const cut = first + kSignificant;
        const bool up =
            *cut > '5' ||
            (*cut == '5' && (std::any_of(cut + 1, last, [](char c) { return c != '0'; }) ||
                             (cut[-1] - '0') % 2 == 1));
        std::fill(cut, last, '0');
        if (up) {
            char* digit = cut;
            while (digit != first && digit[-1] == '9') *--digit = '0';
            if (digit == first)
                *--first = '1';
            else
                ++digit[-1];
        }
    }
    out = std::copy(first, last, out);
    return std::copy_n(".00", 3, out);
}

}  // namespace

char* WriteResistance(double resistance, char* out) {
    const auto bits = std::bit_cast<std::uint64_t>(resistance);
    char* const start = out;
    if ((bits & kSignBit) != 0) *out++ = '-';
    const std::uint64_t magnitude = bits & ~kSignBit;
    const auto biased = static_cast<int>(magnitude >> 52);
    std::uint64_t significand = magnitude & kFractionMask;
    if (biased == 0x7FF) {
        out = std::copy_n(significand != 0 ? "NAN" : "INF", 3, out);
    } else {
        if (biased != 0) significand |= std::uint64_t{1} << 52;
        const int exponent = std::max(biased, 1) - 1075;
        if (exponent >= 0) {
            out = writeWholeNumber(significand, exponent, out);
        } else {
            const std::uint64_t value = hundredths(magnitude, significand, -exponent);
            out = writeDigits(value / 100, out);
            *out++ = '.';
            *out++ = static_cast<char>('0' + value / 10 % 10);
            *out++ = static_cast<char>('0' + value % 10);
        }
    }

    const auto width = static_cast<std::size_t>(out - start);
    if (width < kMinimumWidth) {
        const std::size_t pad = kMinimumWidth - width;
        std::copy_backward(start, out, out + pad);
        std::fill_n(start, pad, ' ');
        out += pad;
    }
    return out;
}

std::string FormatResistance(double resistance) {
    char text[kFormattedCapacity];
    return std::string(text, WriteResistance(resistance, text));
}

}  // namespace ledovar
