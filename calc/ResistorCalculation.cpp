#include "ResistorCalculation.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

// The resistance is computed with a 64-bit significand and every operation
// rounded to nearest, then rounded once more to a double.  On x86-64 with GCC
// that is exactly long double; anywhere else the printed digits would differ
// on some inputs, so refuse to build rather than print them.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::radix == 2,
              "long double must be the x87 extended format");
static_assert(std::numeric_limits<double>::is_iec559, "double must be IEEE 754 binary64");
#if !defined(__x86_64__) || !defined(__GLIBC__)
#error "the floating-point environment is handled for x86-64 with glibc only"
#endif

namespace {

constexpr std::array<double, 3> kBatteryMillivolts{1500.0, 3000.0, 4500.0};
constexpr std::array<double, 3> kCurrentMilliamperes{10.0, 15.0, 20.0};
// 1.65 is held as the nearest double, which lies just below 1.65.
constexpr std::array<double, 3> kLedVolts{1.65, 2.0, 3.0};
constexpr float kMilli = 1000.0f;

constexpr std::string_view kSentenceStart = "Odpor rezistoru je ";
constexpr std::string_view kSentenceEnd = " Ohmů.";
constexpr std::size_t kMinimumWidth = 5;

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

// Keeps a value in memory at this point of the program, so that the compiler
// cannot move the arithmetic on either side of it across the x87 control and
// status instructions around it.
template <typename T>
T pinned(T value) {
    asm volatile("" : "+m"(value) : : "memory");
    return value;
}

// Runs the arithmetic with the x87 unit in its default state (all exceptions
// masked, 64-bit significand, round to nearest) whatever the caller has set,
// and gives the caller back its control word and exception flags untouched.
// Reading and writing the two words directly costs a few cycles, where a
// fegetenv/fesetenv pair costs a quarter of a microsecond.
class DefaultX87Environment {
public:
    DefaultX87Environment() {
        asm volatile("fnstcw %0" : "=m"(callersControl_) : : "memory");
        asm volatile("fnstsw %0" : "=m"(callersStatus_) : : "memory");
        if (callersControl_ != kDefaultControl)
            asm volatile("fldcw %0" : : "m"(kDefaultControl) : "memory");
    }
    ~DefaultX87Environment() {
        std::uint16_t status;
        asm volatile("fnstsw %0" : "=m"(status) : : "memory");
        const std::uint16_t callersFlags = callersStatus_ & kExceptionFlags;
        if ((status & kExceptionFlags) != callersFlags) {
            if (callersFlags == 0) {
                asm volatile("fnclex" : : : "memory");
            } else {
                std::fenv_t environment;
                std::fegetenv(&environment);
                environment.__status_word = static_cast<unsigned short>(
                    (environment.__status_word & ~kExceptionFlags) | callersFlags);
                std::fesetenv(&environment);
            }
        }
        if (callersControl_ != kDefaultControl)
            asm volatile("fldcw %0" : : "m"(callersControl_) : "memory");
    }
    DefaultX87Environment(const DefaultX87Environment&) = delete;
    DefaultX87Environment& operator=(const DefaultX87Environment&) = delete;

private:
    static constexpr std::uint16_t kDefaultControl = 0x037F;
    static constexpr std::uint16_t kExceptionFlags = 0x003F;
    std::uint16_t callersControl_;
    std::uint16_t callersStatus_;
};

// R = (U / 1000 - U_LED) / (I / 1000) in ohms, from millivolts, volts and
// milliamperes.  A zero divisor is checked before dividing, so no trap and no
// signal can occur.
double seriesResistance(double millivolts, double ledVolts, double milliamperes) {
    DefaultX87Environment environment;
    long double drop = static_cast<long double>(pinned(millivolts)) / kMilli;
    drop = drop - ledVolts;
    const long double amperes = static_cast<long double>(pinned(milliamperes)) / kMilli;
    if (amperes == 0) {
        if (drop == 0) throw EInvalidOp("Invalid floating point operation");
        throw EZeroDivide("Floating point division by zero");
    }
    return pinned(static_cast<double>(drop / amperes));
}

// Longest text: a sign, 309 integer digits, the point and two decimals.
constexpr std::size_t kFormattedCapacity = 320;

// Writes the resistance as FormatResistance describes it and returns the end
// of the text.  Works in fixed buffers: this is the hot part of a calculation.
char* formatResistance(double resistance, char* out) {
    char* const start = out;
    if (std::signbit(resistance)) *out++ = '-';
    const double magnitude = std::fabs(resistance);
    if (!std::isfinite(magnitude)) {
        out = std::copy_n(std::isnan(magnitude) ? "NAN" : "INF", 3, out);
    } else {
        // The integer digits followed by three decimals, rounded to seventeen
        // decimals below 10 and to eighteen significant digits from 10 up.
        char digits[kFormattedCapacity];
        std::size_t integerLength;
        char text[32];
        if (magnitude < 10) {
            char* end =
                std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, 17)
                    .ptr;
            char* point = std::find(text, end, '.');
            integerLength = static_cast<std::size_t>(point - text);
            std::copy(text, point, digits);
            std::copy_n(point + 1, 3, digits + integerLength);
        } else {
            // d.ddddddddddddddddde+XX
            char* end = std::to_chars(text, text + sizeof text, magnitude,
                                      std::chars_format::scientific, 17)
                            .ptr;
            char* mark = std::find(text, end, 'e');
            int exponent = 0;
            std::from_chars(mark + 2, end, exponent);
            char significant[18];
            significant[0] = text[0];
            std::copy(text + 2, mark, significant + 1);
            integerLength = static_cast<std::size_t>(exponent) + 1;
            for (std::size_t i = 0; i < integerLength + 3; ++i)
                digits[i] = i < sizeof significant ? significant[i] : '0';
        }

        // Half away from zero on the third decimal of the digit string; a carry
        // out of the integer digits becomes a new leading 1.
        const std::size_t kept = integerLength + 2;
        if (digits[kept] >= '5') {
            std::size_t i = kept;
            while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
            if (i > 0)
                ++digits[i - 1];
            else
                *out++ = '1';
        }
        out = std::copy_n(digits, integerLength, out);
        *out++ = '.';
        out = std::copy_n(digits + integerLength, 2, out);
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
    return std::string(text, formatResistance(resistance, text));
}

std::string CalculateResistor(const TResistorInput& input) {
    const double millivolts = input.Battery == bcCustom
                                  ? static_cast<double>(ParseCustomValue(input.VoltageText))
                                  : kBatteryMillivolts.at(input.Battery);
    const double milliamperes = input.Current == ccCustom
                                    ? static_cast<double>(ParseCustomValue(input.CurrentText))
                                    : kCurrentMilliamperes.at(input.Current);
    const double ledVolts = kLedVolts.at(input.Color);

    char resistance[kFormattedCapacity];
    char* resistanceEnd =
        formatResistance(seriesResistance(millivolts, ledVolts, milliamperes), resistance);

    std::string sentence;
    sentence.reserve(kSentenceStart.size() + static_cast<std::size_t>(resistanceEnd - resistance) +
                     kSentenceEnd.size());
    sentence.append(kSentenceStart).append(resistance, resistanceEnd).append(kSentenceEnd);
    return sentence;
}
