#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "ResistorCalculation.h"
#include "SeriesResistance.h"

using namespace ledovar;

namespace {

std::string sentence(const std::string& resistance) {
    return "Odpor rezistoru je " + resistance + " Ohmů.";
}

std::string notAnInteger(const std::string& text) {
    return "'" + text + "' is not a valid integer value";
}

TResistorInput request(TBatteryChoice battery, TCurrentChoice current, TLedColor color,
                       std::string voltageText = "", std::string currentText = "") {
    return {battery, std::move(voltageText), current, std::move(currentText), color};
}

struct Case {
    TResistorInput input;
    std::string expected;
};

// Worked by hand as (U/1000 - U_LED) / (I/1000); the last group by the exact
// rational model in reference_model.py (--find-traps), where the text depends
// on the extended-precision steps or on rounding the digit string.
const std::vector<Case> kResults{
    {request(bc1500, cc10, lcRed), sentence("-15.00")},
    {request(bc3000, cc10, lcRed), sentence("135.00")},
    {request(bc4500, cc20, lcRed), sentence("142.50")},
    {request(bc4500, cc15, lcYellow), sentence("166.67")},
    {request(bc3000, cc15, lcYellow), sentence("66.67")},
    {request(bc1500, cc10, lcGreen), sentence("-150.00")},
    {request(bc3000, cc20, lcGreen), sentence(" 0.00")},
    {request(bcCustom, cc10, lcRed, "1650"), sentence(" 0.00")},
    {request(bc3000, ccCustom, lcGreen, "", "-5"), sentence("-0.00")},
    {request(bcCustom, cc10, lcRed, " 1500"), sentence("-15.00")},
    {request(bcCustom, cc10, lcRed, "$5DC"), sentence("-15.00")},
    {request(bcCustom, cc10, lcRed, "x5dc"), sentence("-15.00")},
    {request(bcCustom, cc10, lcRed, "0x5dc"), sentence("-15.00")},
    {request(bcCustom, ccCustom, lcRed, "2147483647", "1"), sentence("2147481997.00")},
    {request(bcCustom, ccCustom, lcRed, "-2147483648", "1"), sentence("-2147485298.00")},
    // A negative value that rounds to zero keeps its sign.
    {request(bcCustom, ccCustom, lcRed, "1", "2147483647"), sentence("-0.00")},
    // Unselected custom fields are never read.
    {request(bc4500, cc15, lcYellow, "garbage", "1.5"), sentence("166.67")},
    {request(bc3000, cc10, lcRed, "", "%s"), sentence("135.00")},
    // Extended precision then double: all-double arithmetic prints one hundredth less.
    {request(bcCustom, ccCustom, lcYellow, "17551", "8"), sentence("1943.88")},
    {request(bcCustom, ccCustom, lcGreen, "5739", "200"), sentence("13.70")},
    {request(bcCustom, ccCustom, lcYellow, "1221", "8"), sentence("-97.38")},
    // Exact ties on the third decimal: printf("%.2f") would round to even.
    {request(bcCustom, ccCustom, lcYellow, "6229", "8"), sentence("528.63")},
    {request(bcCustom, ccCustom, lcYellow, "3458", "144"), sentence("10.13")},
    {request(bcCustom, ccCustom, lcGreen, "3686", "112"), sentence(" 6.13")},
};

TEST(CalculateResistor, GivesTheSentenceForEveryKindOfRequest) {
    for (const auto& [input, expected] : kResults) {
        SCOPED_TRACE("voltage '" + input.VoltageText + "', current '" + input.CurrentText + "'");
        EXPECT_EQ(CalculateResistor(input), expected);
    }
}

enum class Error { Convert, ZeroDivide, InvalidOp };

struct FailingCase {
    TResistorInput input;
    Error error;
    std::string message;
};

const std::vector<FailingCase> kFailures{
    {request(bcCustom, cc10, lcRed, ""), Error::Convert, notAnInteger("")},
    {request(bc1500, ccCustom, lcRed, "", ""), Error::Convert, notAnInteger("")},
    {request(bcCustom, cc10, lcRed, "1500 "), Error::Convert, notAnInteger("1500 ")},
    {request(bcCustom, cc10, lcRed, "abc"), Error::Convert, notAnInteger("abc")},
    // The voltage is read first; the current's error is never reached.
    {request(bcCustom, ccCustom, lcRed, "1,5", "x"), Error::Convert, notAnInteger("1,5")},
    // The message quotes the text byte for byte and never uses it as a format.
    {request(bcCustom, cc10, lcRed, "%s%n{}\\ %d"), Error::Convert, notAnInteger("%s%n{}\\ %d")},
    {request(bc1500, ccCustom, lcRed, "", "  Jiný: 5 mA"), Error::Convert,
     notAnInteger("  Jiný: 5 mA")},
    // A bad current is reported before a zero one could be.
    {request(bcCustom, ccCustom, lcGreen, "3000", "0 "), Error::Convert, notAnInteger("0 ")},
    // A zero current: division by zero, or an invalid operation when nothing
    // is left over the LED either.
    {request(bc4500, ccCustom, lcRed, "", "0"), Error::ZeroDivide,
     "Floating point division by zero"},
    {request(bc4500, ccCustom, lcRed, "", "$0"), Error::ZeroDivide,
     "Floating point division by zero"},
    {request(bcCustom, ccCustom, lcRed, "1650", "0"), Error::ZeroDivide,
     "Floating point division by zero"},
    {request(bcCustom, ccCustom, lcRed, "0", "-0"), Error::ZeroDivide,
     "Floating point division by zero"},
    {request(bc3000, ccCustom, lcGreen, "", "0"), Error::InvalidOp,
     "Invalid floating point operation"},
    {request(bcCustom, ccCustom, lcYellow, "2000", "-0"), Error::InvalidOp,
     "Invalid floating point operation"},
};

TEST(CalculateResistor, ReportsEachErrorWithItsClassAndMessage) {
    for (const auto& [input, error, message] : kFailures) {
        SCOPED_TRACE("voltage '" + input.VoltageText + "', current '" + input.CurrentText + "'");
        try {
            const std::string sentence = CalculateResistor(input);
            ADD_FAILURE() << "no error but " << sentence;
        } catch (const EConvertError& raised) {
            EXPECT_EQ(error, Error::Convert) << raised.Message();
            EXPECT_EQ(raised.Message(), message);
        } catch (const EZeroDivide& raised) {
            EXPECT_EQ(error, Error::ZeroDivide) << raised.Message();
            EXPECT_EQ(raised.Message(), message);
        } catch (const EInvalidOp& raised) {
            EXPECT_EQ(error, Error::InvalidOp) << raised.Message();
            EXPECT_EQ(raised.Message(), message);
        }
    }
}

// Each of these texts differs between rounding modes or needs the extended
// precision, so a calculation that used the caller's environment would show it.
TEST(CalculateResistor, IgnoresAndKeepsTheCallersFloatingPointEnvironment) {
    for (const int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        for (const int flags : {0, FE_UNDERFLOW, FE_INEXACT | FE_OVERFLOW}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", flags " << flags);
            ASSERT_EQ(std::fesetround(mode), 0);
            std::feclearexcept(FE_ALL_EXCEPT);
            if (flags != 0) std::feraiseexcept(flags);
            // Raising underflow may raise inexact with it, as on arm64.
            const int raised = std::fetestexcept(FE_ALL_EXCEPT);
            ASSERT_EQ(raised & flags, flags);
            EXPECT_EQ(CalculateResistor(request(bcCustom, ccCustom, lcYellow, "6229", "8")),
                      sentence("528.63"));
            EXPECT_EQ(CalculateResistor(request(bcCustom, ccCustom, lcYellow, "17551", "8")),
                      sentence("1943.88"));
            EXPECT_EQ(CalculateResistor(request(bc1500, cc10, lcRed)), sentence("-15.00"));
            EXPECT_THROW(CalculateResistor(request(bc4500, ccCustom, lcRed, "", "0")), EZeroDivide);
            EXPECT_EQ(std::fegetround(), mode);
            EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), raised);
        }
    }
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(CalculateResistor, RaisesNoSignalWhenTheCallerUnmasksTraps) {
    const int traps = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW | FE_INEXACT;
    // Most arm64 processors have no floating-point traps to unmask.
    if (feenableexcept(traps) == -1) GTEST_SKIP() << "the processor cannot trap";
    EXPECT_THROW(CalculateResistor(request(bc4500, ccCustom, lcRed, "", "0")), EZeroDivide);
    EXPECT_THROW(CalculateResistor(request(bc3000, ccCustom, lcGreen, "", "0")), EInvalidOp);
    const std::string result = CalculateResistor(request(bc4500, cc15, lcYellow));
    const int stillEnabled = fegetexcept();
    fedisableexcept(traps);
    EXPECT_EQ(result, sentence("166.67"));
    EXPECT_EQ(stillEnabled, traps);
}

TEST(CalculateResistor, WritesADecimalPointUnderACzechLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "cs_CZ.UTF-8"), nullptr)
        << "the cs_CZ.UTF-8 locale must be generated (tools/install-deps does it)";
    const std::string defaults = CalculateResistor(request(bc1500, cc10, lcRed));
    const std::string fraction = CalculateResistor(request(bc4500, cc15, lcYellow));
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(defaults, sentence("-15.00"));
    EXPECT_EQ(fraction, sentence("166.67"));
}

// Doubles from the exact rational model (reference_model.py --find-bit-traps):
// each comes out one unit in the last place off when the steps round ties
// away from zero, when the quotient is rounded straight to a double, or when
// U / 1000 is truncated.
TEST(SeriesResistance, RoundsEachStepToNearestEvenThenToADouble) {
    struct BitsCase {
        std::int32_t millivolts;
        TLedColor color;
        std::int32_t milliamperes;
        std::uint64_t bits;
    };
    const std::vector<BitsCase> cases{
        // Ties away from zero.
        {-2578, lcRed, -292, 0x402cf57abd5eaf57},
        {325, lcRed, -25, 0x404a7fffffffffff},
        {14050, lcRed, 205, 0x404e3e7063e7063e},
        // Rounded straight to a double.
        {3933, lcRed, -134, 0xc031098d5f85bb3a},
        {1875, lcRed, 10, 0x4036800000000002},
        // U / 1000 truncated.
        {1896, lcYellow, 235, 0xbfdc52ca9f0bfba4},
        {3066, lcGreen, -133, 0xbfdfc267f099fc27},
        {2899, lcGreen, -165, 0x3fe3967f3967f396},
        // Exact cancellation is +0, and over a negative current -0.
        {3000, lcGreen, 20, 0x0000000000000000},
        {3000, lcGreen, -5, 0x8000000000000000},
    };
    for (const auto& [millivolts, color, milliamperes, bits] : cases) {
        SCOPED_TRACE(testing::Message()
                     << millivolts << " mV, colour " << color << ", " << milliamperes << " mA");
        EXPECT_EQ(std::bit_cast<std::uint64_t>(
                      ledovar::SeriesResistance(millivolts, color, milliamperes)),
                  bits);
    }
}

TEST(FormatResistance, RoundsTheDigitStringAndPadsToFiveCharacters) {
    const std::vector<std::pair<double, std::string>> cases{
        {0.0, " 0.00"},
        {-0.0, "-0.00"},
        {-0.001, "-0.00"},
        {1.5, " 1.50"},
        {0.125, " 0.13"},  // exact tie, away from zero
        {-0.125, "-0.13"},
        {2.675, " 2.67"},    // the double lies just below 2.675
        {9.9951, "10.00"},   // carry into a new integer digit
        {99.995, "100.00"},  // the double lies just above 99.995
        {-15.0, "-15.00"},
        {166.66666666666666, "166.67"},
        {0.00499999999999999, " 0.00"},
        {0.004999999999999999, " 0.01"},  // 17 decimals: 0.00500000000000000
        {2147481996.9999998, "2147481997.00"},
        // An exact tie at the eighteenth significant digit goes to even.
        {1043540626563700.625, "1043540626563700.62"},
        {1e20, "100000000000000000000.00"},
        {5e-324, " 0.00"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(FormatResistance(value), expected);
    }
}

TEST(FormatResistance, SpellsOutValuesThatAreNotNumbers) {
    EXPECT_EQ(FormatResistance(HUGE_VAL), "  INF");
    EXPECT_EQ(FormatResistance(-HUGE_VAL), " -INF");
    EXPECT_EQ(FormatResistance(std::nan("")), "  NAN");
}

TEST(ParseCustomValue, ReadsDecimalAndHexadecimalThirtyTwoBitValues) {
    const std::vector<std::pair<std::string, std::int32_t>> cases{
        {"0", 0},
        {"-0", 0},
        {"+0", 0},
        {"007", 7},
        {"+15", 15},
        {"-5", -5},
        {"   1500", 1500},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"000000000000000000000000012", 12},
        {"$5DC", 1500},
        {"x5dc", 1500},
        {"X5Dc", 1500},
        {"0x5dc", 1500},
        {"0X5DC", 1500},
        {" $10", 16},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"0x0000000000ffffffff", -1},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseCustomValue(text), value);
    }
}

TEST(ParseCustomValue, RejectsEverythingElseQuotingTheText) {
    const std::vector<std::string> texts{"",
                                         " ",
                                         "   ",
                                         "\t5",
                                         "5 ",
                                         "1.5",
                                         "1,5",
                                         "5mA",
                                         "--5",
                                         "+-5",
                                         "-",
                                         "+",
                                         "-$10",
                                         "+$10",
                                         "-0x10",
                                         "$",
                                         "0x",
                                         "x",
                                         "$-1",
                                         "$ 10",
                                         "0x0x1",
                                         "$G",
                                         "$100000000",
                                         "2147483648",
                                         "-2147483649",
                                         "4294967296",
                                         "99999999999999999999",
                                         "1e3",
                                         "\xd9\xa3",
                                         std::string("5\0", 2)};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        try {
            ParseCustomValue(text);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), notAnInteger(text));
        }
    }
}

TEST(ParseCustomValue, HandlesVeryLongTexts) {
    EXPECT_EQ(ParseCustomValue(std::string(100000, '0') + "7"), 7);
    EXPECT_EQ(ParseCustomValue(std::string(100000, ' ') + "$" + std::string(100000, '0') + "1"), 1);
    const std::string digits(100000, '9');
    try {
        ParseCustomValue(digits);
        ADD_FAILURE() << "accepted";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), notAnInteger(digits));
    }
}

}  // namespace
