#include "ResistorCalculation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string_view>

#include "SeriesResistance.h"
#include "Wide.h"

// Integer arithmetic only: the same bits, and so the same text, on every
// processor and with every compiler, whatever the floating-point environment.
static_assert(std::numeric_limits<double>::is_iec559, "double must be IEEE 754 binary64");

namespace {

using ledovar::Wide;

constexpr std::array<std::int32_t, 3> kBatteryMillivolts{1500, 3000, 4500};
constexpr std::array<std::int32_t, 3> kCurrentMilliamperes{10, 15, 20};

constexpr std::string_view kSentenceStart = "Odpor rezistoru je ";
constexpr std::string_view kSentenceEnd = " Ohmů.";
constexpr std::size_t kMinimumWidth = 5;

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;

[[noreturn]] void throwNotAnInteger(const std::string& text) {
    constexpr std::string_view tail = "' is not a valid integer value";
    std::string message;
    message.reserve(text.size() + tail.size() + 1);
    message += '\'';
    message += text;
    message += tail;
    throw EConvertError(std::move(message));
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ±Significand × 2^Exponent with a 64-bit significand whose top bit is set,
// or zero when Significand is 0.
struct Extended {
    bool Negative = false;
    std::uint64_t Significand = 0;
    int Exponent = 0;
};

// Round to nearest, ties to even, given the first bit dropped (half) and
// whether any bit after it is set (rest).
constexpr bool roundsUp(std::uint64_t kept, bool half, bool rest) {
    return half && (rest || (kept & 1) != 0);
}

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
    if (roundsUp(kept, (droppedBits >> 63) != 0, (droppedBits << 1) != 0 || inexactBelow))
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

// value / 1000, which is value / 125 * 2^-3: the whole quotient by 125 and
// 96 binary places of the rest, below which something non-zero is left
// whenever the rest is (125 divides no r * 2^96 for 0 < r < 125).
Extended thousandth(std::int32_t value) {
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::uint64_t whole = magnitude / 125, rest = magnitude % 125;
    const Wide places = kRemainderPlaces[rest];
    return rounded(negative, {(whole << 32) | places.hi, places.lo}, -96 - 3, rest != 0);
}

// The double's exact value, for the LED voltages.
constexpr Extended extended(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return {(bits & kSignBit) != 0, ((bits & kFractionMask) | (std::uint64_t{1} << 52)) << 11,
            static_cast<int>((bits >> 52) & 0x7FF) - 1075 - 11};
}

// 1.65 is held as the nearest double, which lies just below 1.65.
constexpr std::array<Extended, 3> kLedVolts{extended(1.65), extended(2.0), extended(3.0)};

// a - b for a positive b.  Both are put exactly on the finer of their two
// scales and subtracted there, then rounded once.  For a = U / 1000 with a
// 32-bit U (2^-10 <= |a| < 2^22) and an LED voltage between 1 and 4, the
// scales lie at most 22 bits apart, so the sum fits in 128 bits.
Extended difference(const Extended& a, const Extended& b) {
    if (a.Significand == 0) return {true, b.Significand, b.Exponent};
    const int low = std::min(a.Exponent, b.Exponent);
    const Wide x = Wide{0, a.Significand}.ShiftedLeft(a.Exponent - low);
    const Wide y = Wide{0, b.Significand}.ShiftedLeft(b.Exponent - low);
    if (a.Negative) return rounded(true, x + y, low);
    return y < x ? rounded(false, x - y, low) : rounded(true, y - x, low);
}

// a / b for a non-zero b.  The numerator is scaled so that the integer
// quotient of the significands has exactly 64 bits; the remainder, against
// half the divisor, decides the rounding.
Extended quotient(const Extended& a, const Extended& b) {
    const bool negative = a.Negative != b.Negative;
    if (a.Significand == 0) return {negative, 0, 0};
    const bool atLeast = a.Significand >= b.Significand;
    const Wide numerator =
        atLeast ? Wide{a.Significand >> 1, a.Significand << 63} : Wide{a.Significand, 0};
    int exponent = a.Exponent - b.Exponent - (atLeast ? 63 : 64);
    std::uint64_t remainder = 0;
    std::uint64_t significand = ledovar::Divide(numerator, b.Significand, remainder);
    const std::uint64_t toNext = b.Significand - remainder;
    if (remainder > toNext || (remainder == toNext && (significand & 1) != 0))
        increment(significand, exponent);
    return {negative, significand, exponent};
}

// Rounded to a 53-bit significand and packed as a double.  Every quotient of
// 32-bit inputs lies far inside the range of normal doubles.
std::uint64_t doubleBits(const Extended& value) {
    const std::uint64_t sign = value.Negative ? kSignBit : 0;
    if (value.Significand == 0) return sign;
    std::uint64_t kept = value.Significand >> 11;
    int exponent = value.Exponent + 11;
    if (roundsUp(kept, (value.Significand >> 10) & 1, (value.Significand & 0x3FF) != 0)) {
        if (++kept == std::uint64_t{1} << 53) {
            kept >>= 1;
            ++exponent;
        }
    }
    const auto biased = static_cast<std::uint64_t>(exponent + 52 + 1023);
    return sign | (biased << 52) | (kept & kFractionMask);
}

std::uint64_t seriesResistanceBits(std::int32_t millivolts, TLedColor color,
                                   std::int32_t milliamperes) {
    const Extended drop = difference(thousandth(millivolts), kLedVolts.at(color));
    const Extended amperes = thousandth(milliamperes);
    if (amperes.Significand == 0) {
        if (drop.Significand == 0) throw EInvalidOp("Invalid floating point operation");
        throw EZeroDivide("Floating point division by zero");
    }
    return doubleBits(quotient(drop, amperes));
}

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
    return kept + (roundsUp(kept, x.Bit(shift - 1), x.AnyBelow(shift - 1)) ? 1 : 0);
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
    const std::uint64_t digits =
        roundedShift(ledovar::Multiply(significand, kPowersOfTen[decimals]), shift);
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

// Longest text: a sign, 309 integer digits, the point and two decimals.
constexpr std::size_t kFormattedCapacity = 320;

// Writes the resistance as FormatResistance describes it and returns the end
// of the text.
char* formatResistance(std::uint64_t bits, char* out) {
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

}  // namespace

double ledovar::SeriesResistance(std::int32_t millivolts, TLedColor color,
                                 std::int32_t milliamperes) {
    return std::bit_cast<double>(seriesResistanceBits(millivolts, color, milliamperes));
}

std::int32_t ParseCustomValue(const std::string& text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    if (p == end) throwNotAnInteger(text);

    bool hexadecimal = false;
    if (*p == '$' || *p == 'x' || *p == 'X') {
        hexadecimal = true;
        ++p;
    } else if (*p == '0' && end - p >= 2 && (p[1] == 'x' || p[1] == 'X')) {
        hexadecimal = true;
        p += 2;
    }

    if (hexadecimal) {
        if (p == end) throwNotAnInteger(text);
        std::uint64_t pattern = 0;
        for (; p != end; ++p) {
            const int digit = hexDigitValue(*p);
            if (digit < 0) throwNotAnInteger(text);
            pattern = pattern * 16 + static_cast<std::uint64_t>(digit);
            if (pattern > std::numeric_limits<std::uint32_t>::max()) throwNotAnInteger(text);
        }
        // Two's complement: $FFFFFFFF is -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(pattern));
    }

    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (p == end) throwNotAnInteger(text);
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    std::uint64_t magnitude = 0;
    for (; p != end; ++p) {
        if (*p < '0' || *p > '9') throwNotAnInteger(text);
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p - '0');
        if (magnitude > limit) throwNotAnInteger(text);
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::string FormatResistance(double resistance) {
    char text[kFormattedCapacity];
    return std::string(text, formatResistance(std::bit_cast<std::uint64_t>(resistance), text));
}

std::string CalculateResistor(const TResistorInput& input) {
    const std::int32_t millivolts = input.Battery == bcCustom
                                        ? ParseCustomValue(input.VoltageText)
                                        : kBatteryMillivolts.at(input.Battery);
    const std::int32_t milliamperes = input.Current == ccCustom
                                          ? ParseCustomValue(input.CurrentText)
                                          : kCurrentMilliamperes.at(input.Current);

    // Built in place and copied once: appending piece by piece costs more
    // than the arithmetic.
    char sentence[kSentenceStart.size() + kFormattedCapacity + kSentenceEnd.size()];
    char* end = std::copy(kSentenceStart.begin(), kSentenceStart.end(), sentence);
    end = formatResistance(seriesResistanceBits(millivolts, input.Color, milliamperes), end);
    end = std::copy(kSentenceEnd.begin(), kSentenceEnd.end(), end);
    return std::string(sentence, end);
}
