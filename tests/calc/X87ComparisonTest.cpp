// The integer arithmetic and formatting against the x87 computation and the
// std::to_chars formatting they replaced, bit for bit and character for
// character, on x86-64 only, where long double is the x87 extended format.
#include <QObject>
#include <QTest>
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Presets.h"
#include "ResistorCalculation.h"
#include "SeriesResistance.h"

using namespace ledovar;

// The reference must round each step to a 64-bit significand. Where long double is a plain double
// or a quad, the expected bits would differ, so the build stops instead.
static_assert(std::numeric_limits<long double>::digits == 64, "needs the x87 extended format");

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
using ledovar::kLedVolts;

// Every colour the calculation knows.
const std::vector<TLedColor> kColors = [] {
    std::vector<TLedColor> colors;
    // The cast relies on the enumerators running from 0 to kLedColors - 1 without gaps. The random
    // tests also index this vector directly.
    for (std::size_t color = 0; color < kLedColors; ++color)
        colors.push_back(static_cast<TLedColor>(color));
    return colors;
}();

// WrongMessage: the right exception with the wrong text.
enum class Kind { Value, ZeroDivide, InvalidOp, WrongMessage };

// Results are compared as bit patterns, so 0.0 and -0.0 count as different. For exceptions bits
// stays 0 and the kind alone decides. The x87 side never yields WrongMessage, so a wrong text
// always shows up as a difference.
struct Outcome {
    Kind kind = Kind::Value;
    std::uint64_t bits = 0;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// The x87 computation the program used before, in the unit's default modes
// (which the test process runs in).
Outcome x87Resistance(std::int32_t millivolts, TLedColor color, std::int32_t milliamperes) {
    constexpr float kMilli = 1000.0f;
    // A 32-bit integer fits a double exactly, so the first rounding happens in this division, to
    // 64 bits. The subtraction below rounds once more in the same format.
    long double drop = static_cast<long double>(static_cast<double>(millivolts)) / kMilli;
    drop = drop - kLedVolts[color];
    const long double amperes =
        static_cast<long double>(static_cast<double>(milliamperes)) / kMilli;
    // Zero current is settled before dividing, because the plain division would give a NaN or an
    // infinity instead of an outcome to compare. A drop of exactly zero means 0/0, the invalid
    // operation; any other drop is a division by zero.
    if (amperes == 0) return {drop == 0 ? Kind::InvalidOp : Kind::ZeroDivide, 0};
    // The quotient is rounded twice, first to 64 bits and then to the 53 of a double. The integer
    // arithmetic has to reproduce both roundings to match in the last bit.
    return {Kind::Value, std::bit_cast<std::uint64_t>(static_cast<double>(drop / amperes))};
}

Outcome integerResistance(std::int32_t millivolts, TLedColor color, std::int32_t milliamperes) {
    try {
        return {Kind::Value, std::bit_cast<std::uint64_t>(
                                 ledovar::SeriesResistance(millivolts, color, milliamperes))};
    } catch (const EZeroDivide& error) {
        if (std::string(error.what()) != "Floating point division by zero")
            return {Kind::WrongMessage, 0};
        return {Kind::ZeroDivide, 0};
    } catch (const EInvalidOp& error) {
        if (std::string(error.what()) != "Invalid floating point operation")
            return {Kind::WrongMessage, 0};
        return {Kind::InvalidOp, 0};
    }
}

// The formatting the program used before: std::to_chars digits, rounded at
// the second decimal half away from zero.
std::string toCharsFormat(double resistance) {
    // signbit also catches -0.0, which a test for less than zero would miss, so it becomes
    // "-0.00".
    std::string text = std::signbit(resistance) ? "-" : "";
    const double magnitude = std::fabs(resistance);
    if (!std::isfinite(magnitude)) {
        text += std::isnan(magnitude) ? "NAN" : "INF";
    } else {
        std::string digits;
        std::size_t integerLength;
        char buffer[400];
        // Both branches fill digits with the integer digits and three decimals, without the point,
        // and set integerLength to the count of integer digits. Below 10 the value is first
        // rounded to 17 decimals, from 10 upwards to 18 significant digits.
        if (magnitude < 10) {
            char* end = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::fixed, 17)
                            .ptr;
            char* point = std::find(buffer, end, '.');
            integerLength = static_cast<std::size_t>(point - buffer);
            // Only the third decimal decides the later rounding, so the others are dropped. The
            // first rounding still counts: the double just below the one for 0.005 already reads
            // 0.00500000000000000 here and ends up as 0.01.
            digits.assign(buffer, point).append(point + 1, 3);
        } else {
            char* end = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, 17)
                            .ptr;
            char* mark = std::find(buffer, end, 'e');
            int exponent = 0;
            // Skips the 'e' and the sign, since from_chars does not accept a plus. From 10 upwards
            // the exponent is at least 1, so the sign is a plus.
            std::from_chars(mark + 2, end, exponent);
            std::string significant(1, buffer[0]);
            significant.append(buffer + 2, mark);
            integerLength = static_cast<std::size_t>(exponent) + 1;
            // Positions past the eighteenth digit become zeros. For 1e20, integerLength is 21, so
            // the last three integer digits and all three decimals are filled in this way.
            for (std::size_t i = 0; i < integerLength + 3; ++i)
                digits += i < significant.size() ? significant[i] : '0';
        }
        // Index of the third decimal, the digit that decides the rounding. For "1235" with
        // integerLength 1 it is 3, and the '5' there turns 1.23 into 1.24.
        std::size_t kept = integerLength + 2;
        bool carry = false;
        if (digits[kept] >= '5') {
            // Runs of nines turn to zeros from the right until a digit can take the carry. For
            // 9.996, "9996" loses all three leading nines, i reaches 0, and the '1' written
            // separately gives "10.00".
            std::size_t i = kept;
            while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
            if (i > 0)
                ++digits[i - 1];
            else
                carry = true;
        }
        if (carry) text += '1';
        text.append(digits, 0, integerLength).append(1, '.').append(digits, integerLength, 2);
    }
    // Pads on the left to five characters, with the sign counted: "1.50" gets one space, "-1.50"
    // none.
    if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
    return text;
}

// Compares one request's outcome and, for a value, its text; keeps the first
// few differences and counts every comparison.
class Comparison {
public:
    // The text check uses the x87 value, not the integer result, so formatting is tested
    // independently of the arithmetic. Requests that should throw have no text to compare.
    void Request(std::int32_t millivolts, TLedColor color, std::int32_t milliamperes) {
        ++requests_;
        const Outcome expected = x87Resistance(millivolts, color, milliamperes);
        const Outcome actual = integerResistance(millivolts, color, milliamperes);
        // The counter rises only on a difference and goes on past ten, while the report stops
        // there. The stream must return to decimal, or the next entry would print its millivolts
        // in hexadecimal.
        if (actual != expected && ++failures_ <= 10)
            report_ << "\n"
                    << millivolts << " mV, colour " << color << ", " << milliamperes << " mA: kind "
                    << static_cast<int>(actual.kind) << ", bits " << std::hex << actual.bits
                    << "; x87 kind " << static_cast<int>(expected.kind) << ", bits "
                    << expected.bits << std::dec;
        if (expected.kind == Kind::Value) Text(std::bit_cast<double>(expected.bits));
    }

    void Text(double value) {
        ++texts_;
        const std::string expected = toCharsFormat(value);
        const std::string actual = FormatResistance(value);
        if (actual != expected && ++failures_ <= 10)
            report_ << "\nbits " << std::hex << std::bit_cast<std::uint64_t>(value) << std::dec
                    << ": '" << actual << "', std::to_chars: '" << expected << "'";
    }

    // Fails the test on any difference, listing the first ten.
    void Verify() const {
        qInfo("%lld requests and %lld texts compared", requests_, texts_);
        const std::string report =
            std::to_string(failures_) + " differences, the first:" + report_.str();
        // QVERIFY2 returns only from this method, not from the calling test, so Verify belongs at
        // the very end of a test.
        QVERIFY2(failures_ == 0, report.c_str());
    }

private:
    long long requests_ = 0;
    long long texts_ = 0;
    long long failures_ = 0;
    std::ostringstream report_;
};

// Candidates are kept in 64 bits because the powers and their multiples pass the 32-bit range.
// Both signs are tried and whatever does not fit is dropped: 2^31 goes, -2^31 stays.
std::vector<std::int32_t> boundaryValues() {
    std::vector<std::int64_t> values{0,    1,    2,    3,     5,     7,     8,     10,     15,
                                     20,   124,  125,  126,   999,   1000,  1001,  1500,   1649,
                                     1650, 1651, 1999, 2000,  2001,  2999,  3000,  3001,   4500,
                                     3300, 5000, 9000, 12000, 65535, 65536, 99999, 100000, 1000000};
    for (int bit = 0; bit <= 31; ++bit) {
        const std::int64_t power = std::int64_t{1} << bit;
        values.insert(values.end(), {power - 1, power, power + 1});
    }
    for (std::int64_t m = 125; m <= std::int64_t{1} << 31; m *= 5)
        values.insert(values.end(), {m - 1, m, m + 1, m * 8});
    for (std::int64_t m = 1000; m <= std::int64_t{1} << 31; m *= 10)
        values.insert(values.end(), {m - 1, m, m + 1, m * 3 / 2});
    std::vector<std::int32_t> result;
    for (const std::int64_t value : values)
        for (const std::int64_t signed_ : {value, -value})
            if (signed_ >= kMin && signed_ <= kMax)
                result.push_back(static_cast<std::int32_t>(signed_));
    result.insert(result.end(), {kMin, kMin + 1, kMax, kMax - 1});
    std::sort(result.begin(), result.end());
    // unique removes only adjacent duplicates, hence the sort before it. The caller pairs every
    // value with every other, so repeats would multiply the work.
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

}  // namespace

// Qt Test runs each private slot as a test function. As the Q_OBJECT class lives in a source file,
// the moc output has to be included at the end.
class X87ComparisonTest : public QObject {
    Q_OBJECT

private slots:
    void agreesOnRandomAndBoundaryRequests();
    void agreesOnEverySmallRequest();
    void formatsLikeToChars();
};

void X87ComparisonTest::agreesOnRandomAndBoundaryRequests() {
    Comparison compare;
    // The fixed seed gives the same engine sequence on each run, so a difference can be
    // reproduced.
    std::mt19937_64 random(20261218);
    std::uniform_int_distribution<std::int32_t> anyValue(kMin, kMax);
    std::uniform_int_distribution<std::int32_t> smallVoltage(-20000, 20000);
    std::uniform_int_distribution<std::int32_t> smallCurrent(-1000, 1000);
    std::uniform_int_distribution<int> anyColor(0, static_cast<int>(kColors.size()) - 1);
    auto color = [&] { return kColors[static_cast<std::size_t>(anyColor(random))]; };

    for (int i = 0; i < 5'000'000; ++i)
        compare.Request(anyValue(random), color(), anyValue(random));
    // Over the full range a current of zero hardly ever comes up. Here it is drawn about once in
    // 2001 times, which exercises the exception paths as well.
    for (int i = 0; i < 2'000'000; ++i)
        compare.Request(smallVoltage(random), color(), smallCurrent(random));
    for (int i = 0; i < 1'000'000; ++i)
        compare.Request(anyValue(random), color(), smallCurrent(random));

    // Next to the half-hundredths, where the digit-string rounding and the
    // double rounding decide the last shown digit: U near 1000 U_LED + I (h + 0.005).
    std::uniform_int_distribution<std::int64_t> hundredths(-500000, 500000);
    for (int i = 0; i < 1'000'000; ++i) {
        const TLedColor c = color();
        const std::int32_t current = smallCurrent(random);
        const auto target = static_cast<std::int64_t>(std::llround(
            1000 * kLedVolts[c] + current * (static_cast<double>(hundredths(random)) + 0.5) / 100));
        for (std::int64_t millivolts = target - 1; millivolts <= target + 1; ++millivolts)
            if (millivolts >= kMin && millivolts <= kMax)
                compare.Request(static_cast<std::int32_t>(millivolts), c, current);
    }

    const std::vector<std::int32_t> boundaries = boundaryValues();
    for (const std::int32_t millivolts : boundaries)
        for (const std::int32_t milliamperes : boundaries)
            for (const TLedColor c : kColors) compare.Request(millivolts, c, milliamperes);
    compare.Verify();
}

// Covers 7001 voltages by 601 currents, 4,207,601 requests per colour, including the whole row at
// zero current.
void X87ComparisonTest::agreesOnEverySmallRequest() {
    Comparison compare;
    for (std::int32_t millivolts = -1000; millivolts <= 6000; ++millivolts)
        for (std::int32_t milliamperes = -300; milliamperes <= 300; ++milliamperes)
            for (const TLedColor c : kColors) compare.Request(millivolts, c, milliamperes);
    compare.Verify();
}

void X87ComparisonTest::formatsLikeToChars() {
    Comparison compare;
    std::mt19937_64 random(17);
    // Any bit pattern: every magnitude, subnormals, infinities and NaNs.
    for (int i = 0; i < 1'000'000; ++i) compare.Text(std::bit_cast<double>(random()));
    // Up to 10^16, where the text has decimals to round.
    std::uniform_real_distribution<double> upTo(0, 1);
    // The exponent is drawn uniformly, not the value, so each power of ten gets about 62,500
    // samples instead of nearly all falling in the top one.
    for (int i = 0; i < 1'000'000; ++i)
        compare.Text(std::pow(10.0, 16 * upTo(random)) * (random() % 2 != 0 ? -1 : 1));
    // Exact ties at the seventeenth decimal (odd multiples of 2^-18) and at
    // the eighteenth significant digit.
    for (std::uint64_t n = 1; n < 2'000'000; n += 2)
        compare.Text(std::ldexp(static_cast<double>(n), -18));
    // The shift leaves 53 random bits, which a double holds exactly, and the final 1 keeps them
    // odd, so the value has exactly shift decimals, the last a 5. At shift 3, a value near 1.1e15
    // has 16 + 3 digits, a tie at the eighteenth.
    for (int shift = 1; shift <= 40; ++shift)
        for (std::uint64_t n = 0; n < 20'000; ++n)
            compare.Text(std::ldexp(static_cast<double>((random() >> 11) | 1), -shift));
    // Every third decimal of every hundredth up to 100, and its neighbours.
    for (std::int64_t thousandths = 0; thousandths < 100'000; ++thousandths) {
        // The quotient is the double nearest to the decimal and may lie on either side of it, so
        // the neighbours make sure both sides of a tie are formatted.
        const double value = static_cast<double>(thousandths) / 1000;
        compare.Text(value);
        compare.Text(std::nextafter(value, 0.0));
        compare.Text(std::nextafter(value, 1e300));
    }
    // Whole numbers beyond 2^53 whose eighteen digits round up, down and to even.
    for (double value = 1e17; value < 1e300; value *= 9.999999999999999) {
        // Both walks start at value and move three doubles away from it. Near a power of ten they
        // can cross it, which changes the number of integer digits.
        double below = value, above = value;
        for (int step = 0; step < 4; ++step) {
            compare.Text(below);
            compare.Text(above);
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, HUGE_VAL);
        }
    }
    compare.Verify();
}

QTEST_APPLESS_MAIN(X87ComparisonTest)
#include "X87ComparisonTest.moc"
