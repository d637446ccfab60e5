/*
 * Tests the calculation piece by piece and as a whole: the preset tables, the reading of custom
 * texts, the bare arithmetic, the formatting, and the path from a request to its sentence or
 * error. Table-driven tests come in pairs, a _data function that fills rows and a slot that runs
 * once for every row. The slots share one process, so those that change the rounding mode,
 * exception flags, trap mask or locale put it back themselves. Where the last bit or the sign of
 * zero matters, doubles are compared by their bits.
 */
#include <QObject>
#include <QTest>
#include <bit>
#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Presets.h"
#include "ResistorCalculation.h"
#include "SeriesResistance.h"
#include "StdStringOutput.h"

using namespace ledovar;

namespace {

// Stands for the expected exception class in a data row, since a C++ type cannot be a column
// value. The catch clauses of the error test tie each value to its class.
enum class Error { Convert, ZeroDivide, InvalidOp };

// Takes the resistance already padded to five characters: sentence(" 0.00") has two spaces before
// the zero, one from the fixed text and one from the padding.
std::string sentence(const std::string& resistance) {
    return "Odpor rezistoru je " + resistance + " Ohmů.";
}

// Joins std::strings, so a NUL inside the text stays part of the expected message.
std::string notAnInteger(const std::string& text) {
    return "'" + text + "' is not a valid integer value";
}

// Both texts come last and default to empty, so a custom current alone needs an explicit "" for
// the voltage before it.
TResistorInput request(TBatteryChoice battery, TCurrentChoice current, TLedColor color,
                       std::string voltageText = "", std::string currentText = "") {
    // Aggregate initialisation follows the member order of TResistorInput, which puts each text
    // right after its choice, unlike the parameters here.
    return {battery, std::move(voltageText), current, std::move(currentText), color};
}

// A row named after the request it holds, each choice by what it stands for.
QTestData& newRequestRow(const TResistorInput& input) {
    // The custom choice has no table entry, so it must be picked out first: at(bcCustom) is one
    // past the last preset and would throw.
    const std::string battery = input.Battery == bcCustom
                                    ? std::string("custom voltage")
                                    : std::to_string(kBatteryMillivolts.at(input.Battery)) + " mV";
    const std::string current =
        input.Current == ccCustom ? std::string("custom current")
                                  : std::to_string(kCurrentMilliamperes.at(input.Current)) + " mA";
    // The format is fixed and the texts are arguments, so a field holding "%s" shows up literally
    // in the row's name.
    return QTest::addRow("%s, %s, LED %g V, fields '%s' '%s'", battery.c_str(), current.c_str(),
                         kLedVolts.at(input.Color), input.VoltageText.c_str(),
                         input.CurrentText.c_str());
}

// The values must be streamed in the order and with the types of the columns declared by the
// calling _data function.
void addResult(const TResistorInput& input, const std::string& expected) {
    newRequestRow(input) << input << expected;
}

// Same rule for three columns: input, error, message.
void addFailure(const TResistorInput& input, Error error, const std::string& message) {
    newRequestRow(input) << input << error << message;
}

// Restores the default floating-point environment however a test ends.
struct DefaultEnvironmentAfterwards {
    // Runs on the early return of a failed QCOMPARE too. It resets the rounding mode and the
    // exception flags but not the trap mask, which the trap test restores by itself.
    ~DefaultEnvironmentAfterwards() {
        std::fesetround(FE_TONEAREST);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
};

}  // namespace

// Lets these types be stored in test data columns. The macro belongs at global scope, hence the
// qualified names.
Q_DECLARE_METATYPE(ledovar::TResistorInput)
Q_DECLARE_METATYPE(ledovar::TLedColor)
Q_DECLARE_METATYPE(Error)

class ResistorCalculationTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order they are declared here.
    void eachPresetStandsForItsStatedValue();
    // A _data function is found by its slot's name plus the suffix and is not run as a test
    // itself, so the two have to be renamed together.
    void givesTheSentenceForEveryKindOfRequest_data();
    void givesTheSentenceForEveryKindOfRequest();
    void reportsEachErrorWithItsClassAndMessage_data();
    void reportsEachErrorWithItsClassAndMessage();
    void ignoresAndKeepsTheCallersFloatingPointEnvironment_data();
    void ignoresAndKeepsTheCallersFloatingPointEnvironment();
    void raisesNoSignalWhenTheCallerUnmasksTraps();
    void writesADecimalPointUnderACzechLocale();
    void roundsEachStepToNearestEvenThenToADouble_data();
    void roundsEachStepToNearestEvenThenToADouble();
    void roundsTheDigitStringAndPadsToFiveCharacters_data();
    void roundsTheDigitStringAndPadsToFiveCharacters();
    void spellsOutValuesThatAreNotNumbers();
    void readsDecimalAndHexadecimalThirtyTwoBitValues_data();
    void readsDecimalAndHexadecimalThirtyTwoBitValues();
    void rejectsEverythingElseQuotingTheText_data();
    void rejectsEverythingElseQuotingTheText();
    void handlesVeryLongTexts();
};

// The values the program states for its choices, each by its name, against
// the calculation's tables: a choice with no stated value, one stated for no
// choice, or a value at another choice's place fails.
void ResistorCalculationTest::eachPresetStandsForItsStatedValue() {
    const std::map<TBatteryChoice, std::int32_t> batteries{
        {bc1500, 1500}, {bc3000, 3000}, {bc4500, 4500}};
    const std::map<TCurrentChoice, std::int32_t> currents{{cc10, 10}, {cc15, 15}, {cc20, 20}};
    // The doubles' bits: red's is the double nearest 1.65, just below it.
    const std::map<TLedColor, std::uint64_t> colors{{lcRed, 0x3FFA666666666666},
                                                    {lcYellow, std::bit_cast<std::uint64_t>(2.0)},
                                                    {lcGreen, std::bit_cast<std::uint64_t>(3.0)}};
    // The loop below visits just the choices listed above; a table entry with no stated value
    // would show up only in this size comparison.
    QCOMPARE(batteries.size(), kBatteryMillivolts.size());
    for (const auto& [choice, millivolts] : batteries)
        QCOMPARE(kBatteryMillivolts.at(choice), millivolts);
    QCOMPARE(currents.size(), kCurrentMilliamperes.size());
    for (const auto& [choice, milliamperes] : currents)
        QCOMPARE(kCurrentMilliamperes.at(choice), milliamperes);
    QCOMPARE(colors.size(), kLedColors);
    // QCOMPARE on two doubles allows a small relative difference, so a neighbouring double would
    // pass for red's; the bits do not allow that.
    for (const auto& [color, bits] : colors)
        QCOMPARE(std::bit_cast<std::uint64_t>(kLedVolts.at(color)), bits);
}

// Worked by hand as (U/1000 - U_LED) / (I/1000); the last group by the exact
// rational model in reference_model.py (--find-traps), where the text depends
// on the extended-precision steps or on rounding the digit string.
void ResistorCalculationTest::givesTheSentenceForEveryKindOfRequest_data() {
    // QFETCH looks columns up by name and type, so both must match the slot below.
    QTest::addColumn<TResistorInput>("input");
    QTest::addColumn<std::string>("expected");
    // A battery weaker than the LED is not refused: 1.5 - 1.65 = -0.15 V, over 0.010 A, gives -15.
    addResult(request(bc1500, cc10, lcRed), sentence("-15.00"));
    addResult(request(bc3000, cc10, lcRed), sentence("135.00"));
    addResult(request(bc4500, cc20, lcRed), sentence("142.50"));
    // 4.5 - 2.0 = 2.5 V over 0.015 A is 166.666..., rounded up in the second decimal.
    addResult(request(bc4500, cc15, lcYellow), sentence("166.67"));
    addResult(request(bc3000, cc15, lcYellow), sentence("66.67"));
    addResult(request(bc1500, cc10, lcGreen), sentence("-150.00"));
    // The voltages cancel exactly, and the four characters of 0.00 are padded to five.
    addResult(request(bc3000, cc20, lcGreen), sentence(" 0.00"));
    // Red's double lies just below 1.65, so a tiny positive voltage is left here, too small to
    // show in two decimals.
    addResult(request(bcCustom, cc10, lcRed, "1650"), sentence(" 0.00"));
    // Zero over a negative current is negative zero; its sign takes the fifth character, so no
    // padding is added.
    addResult(request(bc3000, ccCustom, lcGreen, "", "-5"), sentence("-0.00"));
    // This row and the next three spell 1500 differently; in hexadecimal, 5DC is 5*256 + 13*16 +
    // 12 = 1500. Their result must equal that of the 1500 mV preset.
    addResult(request(bcCustom, cc10, lcRed, " 1500"), sentence("-15.00"));
    addResult(request(bcCustom, cc10, lcRed, "$5DC"), sentence("-15.00"));
    addResult(request(bcCustom, cc10, lcRed, "x5dc"), sentence("-15.00"));
    addResult(request(bcCustom, cc10, lcRed, "0x5dc"), sentence("-15.00"));
    // The two ends of the 32-bit range: 2147483.647 - 1.65 = 2147481.997 V over 0.001 A gives
    // 2147481997, with no integer overflow on the way.
    addResult(request(bcCustom, ccCustom, lcRed, "2147483647", "1"), sentence("2147481997.00"));
    addResult(request(bcCustom, ccCustom, lcRed, "-2147483648", "1"), sentence("-2147485298.00"));
    // A negative value that rounds to zero keeps its sign.
    addResult(request(bcCustom, ccCustom, lcRed, "1", "2147483647"), sentence("-0.00"));
    // Unselected custom fields are never read.
    addResult(request(bc4500, cc15, lcYellow, "garbage", "1.5"), sentence("166.67"));
    addResult(request(bc3000, cc10, lcRed, "", "%s"), sentence("135.00"));
    // Extended precision then double: all-double arithmetic prints one hundredth less.
    addResult(request(bcCustom, ccCustom, lcYellow, "17551", "8"), sentence("1943.88"));
    // The exact quotient is 13.695, and -97.375 in the next row. Both lie halfway between two
    // hundredths, so an error in the last bits of a step can change the printed text.
    addResult(request(bcCustom, ccCustom, lcGreen, "5739", "200"), sentence("13.70"));
    addResult(request(bcCustom, ccCustom, lcYellow, "1221", "8"), sentence("-97.38"));
    // Exact ties on the third decimal: printf("%.2f") would round to even.
    addResult(request(bcCustom, ccCustom, lcYellow, "6229", "8"), sentence("528.63"));
    // 1.458 V over 0.144 A is 10.125, and the next row's 0.686 V over 0.112 A is 6.125. Both go
    // away from zero, the second with padding as well.
    addResult(request(bcCustom, ccCustom, lcYellow, "3458", "144"), sentence("10.13"));
    addResult(request(bcCustom, ccCustom, lcGreen, "3686", "112"), sentence(" 6.13"));
}

void ResistorCalculationTest::givesTheSentenceForEveryKindOfRequest() {
    QFETCH(const TResistorInput, input);
    QFETCH(const std::string, expected);
    QCOMPARE(CalculateResistor(input), expected);
}

void ResistorCalculationTest::reportsEachErrorWithItsClassAndMessage_data() {
    QTest::addColumn<TResistorInput>("input");
    QTest::addColumn<Error>("error");
    QTest::addColumn<std::string>("message");
    // An empty text is an error, not a zero, and the message still carries its two quotes.
    addFailure(request(bcCustom, cc10, lcRed, ""), Error::Convert, notAnInteger(""));
    addFailure(request(bc1500, ccCustom, lcRed, "", ""), Error::Convert, notAnInteger(""));
    // Spaces are accepted in front of the number but not after it.
    addFailure(request(bcCustom, cc10, lcRed, "1500 "), Error::Convert, notAnInteger("1500 "));
    addFailure(request(bcCustom, cc10, lcRed, "abc"), Error::Convert, notAnInteger("abc"));
    // The voltage is read first; the current's error is never reached.
    addFailure(request(bcCustom, ccCustom, lcRed, "1,5", "x"), Error::Convert, notAnInteger("1,5"));
    // The message quotes the text byte for byte and never uses it as a format.
    addFailure(request(bcCustom, cc10, lcRed, "%s%n{}\\ %d"), Error::Convert,
               notAnInteger("%s%n{}\\ %d"));
    addFailure(request(bc1500, ccCustom, lcRed, "", "  Jiný: 5 mA"), Error::Convert,
               notAnInteger("  Jiný: 5 mA"));
    // A bad current is reported before a zero one could be.
    addFailure(request(bcCustom, ccCustom, lcGreen, "3000", "0 "), Error::Convert,
               notAnInteger("0 "));
    // A zero current: division by zero, or an invalid operation when nothing
    // is left over the LED either.
    addFailure(request(bc4500, ccCustom, lcRed, "", "0"), Error::ZeroDivide,
               "Floating point division by zero");
    // A hexadecimal zero has to reach the same check as a decimal one.
    addFailure(request(bc4500, ccCustom, lcRed, "", "$0"), Error::ZeroDivide,
               "Floating point division by zero");
    // This looks like zero over zero but is not: red's double is slightly less than 1.65, so a
    // little voltage remains and the error is the division by zero.
    addFailure(request(bcCustom, ccCustom, lcRed, "1650", "0"), Error::ZeroDivide,
               "Floating point division by zero");
    // "-0" is read as an integer, which has no negative zero, so it counts as a plain zero
    // current; the voltage left over is -1.65 V.
    addFailure(request(bcCustom, ccCustom, lcRed, "0", "-0"), Error::ZeroDivide,
               "Floating point division by zero");
    // 3000 mV and the 3.0 V LED cancel exactly, as do 2000 mV and 2.0 V in the next row, so both
    // operands of the division are zero.
    addFailure(request(bc3000, ccCustom, lcGreen, "", "0"), Error::InvalidOp,
               "Invalid floating point operation");
    addFailure(request(bcCustom, ccCustom, lcYellow, "2000", "-0"), Error::InvalidOp,
               "Invalid floating point operation");
}

void ResistorCalculationTest::reportsEachErrorWithItsClassAndMessage() {
    QFETCH(const TResistorInput, input);
    QFETCH(const Error, error);
    QFETCH(const std::string, message);
    try {
        const std::string sentence = CalculateResistor(input);
        // Without this a calculation that throws nothing would pass, because every check sits in a
        // catch clause.
        QFAIL(("no error but " + sentence).c_str());
    } catch (const EConvertError& raised) {
        QCOMPARE(raised.Message(), message);
        // The message alone does not prove the class, so the clause that was entered is checked
        // against the row's expected error.
        QVERIFY2(error == Error::Convert, raised.Message().c_str());
    } catch (const EZeroDivide& raised) {
        QCOMPARE(raised.Message(), message);
        QVERIFY2(error == Error::ZeroDivide, raised.Message().c_str());
    } catch (const EInvalidOp& raised) {
        QCOMPARE(raised.Message(), message);
        QVERIFY2(error == Error::InvalidOp, raised.Message().c_str());
    }
}

// Each of the texts below differs between rounding modes or needs the
// extended precision, so a calculation that used the caller's environment
// would show it.
void ResistorCalculationTest::ignoresAndKeepsTheCallersFloatingPointEnvironment_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("flags");
    const std::pair<int, const char*> modes[]{{FE_TONEAREST, "to nearest"},
                                              {FE_DOWNWARD, "downward"},
                                              {FE_UPWARD, "upward"},
                                              {FE_TOWARDZERO, "toward zero"}};
    // Four modes by three flag sets make twelve rows. Starting with no flags shows any flag the
    // calculation adds; starting with some shows any it clears.
    for (const auto& [mode, name] : modes)
        for (const int flags : {0, FE_UNDERFLOW, FE_INEXACT | FE_OVERFLOW})
            QTest::addRow("%s, flags %d", name, flags) << mode << flags;
}

void ResistorCalculationTest::ignoresAndKeepsTheCallersFloatingPointEnvironment() {
    QFETCH(const int, mode);
    QFETCH(const int, flags);
    // Declared before the first QCOMPARE, whose failure returns from the slot with the new mode
    // already set.
    const DefaultEnvironmentAfterwards restore;
    QCOMPARE(std::fesetround(mode), 0);
    // Cleared first, so that a flag left from earlier code cannot count as one this row raised.
    std::feclearexcept(FE_ALL_EXCEPT);
    if (flags != 0) std::feraiseexcept(flags);
    // Raising underflow may raise inexact with it, as on arm64.
    const int raised = std::fetestexcept(FE_ALL_EXCEPT);
    // Extra flags are allowed here, but the requested ones must be present, or the comparison at
    // the end would prove less than the row's name says.
    QCOMPARE(raised & flags, flags);
    // Read back before QCOMPARE, which may itself touch the flags.
    const std::string tie = CalculateResistor(request(bcCustom, ccCustom, lcYellow, "6229", "8"));
    const std::string extended =
        CalculateResistor(request(bcCustom, ccCustom, lcYellow, "17551", "8"));
    const std::string preset = CalculateResistor(request(bc1500, cc10, lcRed));
    // The outcome is kept in a variable and checked later, so that no test macro runs before the
    // environment has been read back.
    bool zeroDivide = false;
    try {
        // The error path is covered too: a real floating-point division by zero would set
        // FE_DIVBYZERO, which none of the rows asks for.
        CalculateResistor(request(bc4500, ccCustom, lcRed, "", "0"));
    } catch (const EZeroDivide&) {
        zeroDivide = true;
    }
    // Read directly after the last calculation and ahead of the checks, which may do
    // floating-point work of their own.
    const int roundingAfter = std::fegetround();
    const int flagsAfter = std::fetestexcept(FE_ALL_EXCEPT);
    QCOMPARE(tie, sentence("528.63"));
    QCOMPARE(extended, sentence("1943.88"));
    QCOMPARE(preset, sentence("-15.00"));
    QVERIFY2(zeroDivide, "a zero current raised no EZeroDivide");
    QCOMPARE(roundingAfter, mode);
    // Compared with what was really raised rather than with the requested flags, so an inexact
    // flag that came along with underflow is no failure.
    QCOMPARE(flagsAfter, raised);
}

// With these traps unmasked, a hardware division by zero or even an inexact result would raise
// SIGFPE and end the whole test program. Getting through both error cases and one inexact quotient
// shows that the calculation sets off none of them.
void ResistorCalculationTest::raisesNoSignalWhenTheCallerUnmasksTraps() {
    const int traps = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW | FE_INEXACT;
    // Most arm64 processors have no floating-point traps to unmask.
    if (feenableexcept(traps) == -1) QSKIP("the processor cannot trap");
    bool zeroDivide = false, invalidOp = false;
    try {
        CalculateResistor(request(bc4500, ccCustom, lcRed, "", "0"));
    } catch (const EZeroDivide&) {
        zeroDivide = true;
    }
    try {
        CalculateResistor(request(bc3000, ccCustom, lcGreen, "", "0"));
    } catch (const EInvalidOp&) {
        invalidOp = true;
    }
    const std::string result = CalculateResistor(request(bc4500, cc15, lcYellow));
    // The mask is read and the traps disabled before the checks, so that neither the test macros
    // nor a later slot, after an early return, runs with traps on.
    const int stillEnabled = fegetexcept();
    fedisableexcept(traps);
    QVERIFY2(zeroDivide, "a zero current raised no EZeroDivide");
    QVERIFY2(invalidOp, "nothing over a zero current raised no EInvalidOp");
    QCOMPARE(result, sentence("166.67"));
    // The calculation may not get by through masking the caller's traps and leaving them masked.
    QCOMPARE(stillEnabled, traps);
}

void ResistorCalculationTest::writesADecimalPointUnderACzechLocale() {
    // The Czech locale has a decimal comma, so printf-style output would read -15,00 here. A
    // system without the locale fails the test instead of skipping it.
    QVERIFY2(std::setlocale(LC_ALL, "cs_CZ.UTF-8") != nullptr,
             "the cs_CZ.UTF-8 locale must be generated (tools/install-deps does it)");
    const std::string defaults = CalculateResistor(request(bc1500, cc10, lcRed));
    const std::string fraction = CalculateResistor(request(bc4500, cc15, lcYellow));
    // Back to the C locale before comparing, since a failed QCOMPARE returns and would leave the
    // comma in force for the slots that follow.
    std::setlocale(LC_ALL, "C");
    QCOMPARE(defaults, sentence("-15.00"));
    QCOMPARE(fraction, sentence("166.67"));
}

// Doubles from the exact rational model (reference_model.py --find-bit-traps):
// each comes out one unit in the last place off when the steps round ties
// away from zero, when the quotient is rounded straight to a double, or when
// U / 1000 is truncated.
void ResistorCalculationTest::roundsEachStepToNearestEvenThenToADouble_data() {
    // The columns are the arguments of SeriesResistance and the bits of its result, with no
    // parsing or formatting between.
    QTest::addColumn<std::int32_t>("millivolts");
    QTest::addColumn<TLedColor>("color");
    QTest::addColumn<std::int32_t>("milliamperes");
    QTest::addColumn<std::uint64_t>("bits");
    const auto add = [](std::int32_t millivolts, TLedColor color, std::int32_t milliamperes,
                        std::uint64_t bits) {
        // The LED's voltage in the row name comes from the table, so the name follows the table
        // and not the enumerator.
        QTest::addRow("%d mV, LED %g V, %d mA", millivolts, kLedVolts.at(color), milliamperes)
            << millivolts << color << milliamperes << bits;
    };
    // Ties away from zero.
    add(-2578, lcRed, -292, 0x402cf57abd5eaf57);
    // By hand this is -1.325 V over -0.025 A, or 53, whose bits are 0x404a800000000000. The
    // expected value is one unit below, because red's double is slightly less than 1.65.
    add(325, lcRed, -25, 0x404a7fffffffffff);
    add(14050, lcRed, 205, 0x404e3e7063e7063e);
    // Rounded straight to a double.
    add(3933, lcRed, -134, 0xc031098d5f85bb3a);
    // 0.225 V over 0.010 A is 22.5 by hand, with the bits 0x4036800000000000. Red's double leaves
    // a little more voltage, which puts the result two units higher.
    add(1875, lcRed, 10, 0x4036800000000002);
    // U / 1000 truncated.
    add(1896, lcYellow, 235, 0xbfdc52ca9f0bfba4);
    add(3066, lcGreen, -133, 0xbfdfc267f099fc27);
    add(2899, lcGreen, -165, 0x3fe3967f3967f396);
    // Exact cancellation is +0, and over a negative current -0.
    add(3000, lcGreen, 20, 0x0000000000000000);
    // Just the sign bit is set; as doubles this and the row above would compare equal.
    add(3000, lcGreen, -5, 0x8000000000000000);
}

void ResistorCalculationTest::roundsEachStepToNearestEvenThenToADouble() {
    QFETCH(const std::int32_t, millivolts);
    QFETCH(const TLedColor, color);
    QFETCH(const std::int32_t, milliamperes);
    QFETCH(const std::uint64_t, bits);
    // Compared as integers, because QCOMPARE on doubles would accept a result one unit off and
    // would not tell -0 from +0.
    QCOMPARE(std::bit_cast<std::uint64_t>(SeriesResistance(millivolts, color, milliamperes)), bits);
}

// Calls FormatResistance directly, which reaches values that no request with 32-bit inputs can
// produce, such as 1e20.
void ResistorCalculationTest::roundsTheDigitStringAndPadsToFiveCharacters_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<std::string>("expected");
    const auto add = [](double value, const std::string& expected) {
        // Seventeen significant digits tell any two doubles apart, so close values such as the two
        // just below 0.005 get different row names.
        QTest::addRow("%.17g", value) << value << expected;
    };
    add(0.0, " 0.00");
    add(-0.0, "-0.00");
    // The sign comes from the value before rounding, so it stays although the digits become zero.
    add(-0.001, "-0.00");
    add(1.5, " 1.50");
    add(0.125, " 0.13");  // exact tie, away from zero
    add(-0.125, "-0.13");
    add(2.675, " 2.67");    // the double lies just below 2.675
    // Rounding 9.9951 to two decimals carries through both nines and makes the number one
    // character longer.
    add(9.9951, "10.00");   // carry into a new integer digit
    add(99.995, "100.00");  // the double lies just above 99.995
    add(-15.0, "-15.00");
    add(166.66666666666666, "166.67");
    // Seventeen decimals hold this value as 0.00499999999999999, which then rounds down. The next
    // row has one more 9, becomes 0.005 in the first rounding and so goes up in the second.
    add(0.00499999999999999, " 0.00");
    add(0.004999999999999999, " 0.01");  // 17 decimals: 0.00500000000000000
    // The carry runs through the decimals into the integer part, 1996.99... becoming 1997.00.
    add(2147481996.9999998, "2147481997.00");
    // An exact tie at the eighteenth significant digit goes to even.
    add(1043540626563700.625, "1043540626563700.62");
    // Large values are written out in full, never with an exponent.
    add(1e20, "100000000000000000000.00");
    // The smallest positive double must come out as a plain padded zero.
    add(5e-324, " 0.00");
}

void ResistorCalculationTest::roundsTheDigitStringAndPadsToFiveCharacters() {
    QFETCH(const double, value);
    QFETCH(const std::string, expected);
    QCOMPARE(FormatResistance(value), expected);
}

// Reached by a direct call: a zero current throws and the other inputs are 32-bit integers, so the
// quotient in a request stays finite. The words are padded to five characters like numbers.
void ResistorCalculationTest::spellsOutValuesThatAreNotNumbers() {
    QCOMPARE(FormatResistance(HUGE_VAL), std::string("  INF"));
    QCOMPARE(FormatResistance(-HUGE_VAL), std::string(" -INF"));
    QCOMPARE(FormatResistance(std::nan("")), std::string("  NAN"));
}

void ResistorCalculationTest::readsDecimalAndHexadecimalThirtyTwoBitValues_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::int32_t>("value");
    const auto add = [](const std::string& text, std::int32_t value) {
        QTest::addRow("'%s'", text.c_str()) << text << value;
    };
    add("0", 0);
    // The sign is accepted and then lost, since the result is an integer.
    add("-0", 0);
    add("+0", 0);
    add("007", 7);
    add("+15", 15);
    add("-5", -5);
    add("   1500", 1500);
    add("2147483647", 2147483647);
    // Written as a subtraction because the literal 2147483648 does not fit in an int.
    add("-2147483648", -2147483647 - 1);
    // Leading zeros do not count towards the range: the value decides, not the number of digits.
    add("000000000000000000000000012", 12);
    add("$5DC", 1500);
    add("x5dc", 1500);
    add("X5Dc", 1500);
    add("0x5dc", 1500);
    add("0X5DC", 1500);
    add(" $10", 16);
    add("$7FFFFFFF", 2147483647);
    // Hexadecimal gives the 32-bit pattern, so values from $80000000 upwards are negative. The
    // decimal 2147483648, the same number, is refused in the test below.
    add("$80000000", -2147483647 - 1);
    add("$FFFFFFFF", -1);
    // Eighteen digits after the prefix, but the ten leading zeros add nothing and the pattern is
    // still 32 bits.
    add("0x0000000000ffffffff", -1);
}

void ResistorCalculationTest::readsDecimalAndHexadecimalThirtyTwoBitValues() {
    QFETCH(const std::string, text);
    QFETCH(const std::int32_t, value);
    QCOMPARE(ParseCustomValue(text), value);
}

void ResistorCalculationTest::rejectsEverythingElseQuotingTheText_data() {
    QTest::addColumn<std::string>("text");
    // The cases cover empty and blank texts, a leading tab, trailing characters, doubled signs, a
    // sign before a hexadecimal prefix, prefixes with no digits, and values just past the range:
    // $100000000 needs 33 bits. The last text is built with its length, because a plain literal
    // would end at the NUL and leave a valid "5".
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
        // Named with its bytes escaped: tabs, NULs and non-ASCII alike.
        char* name = QTest::toString(text);
        QTest::newRow(name) << text;
        // The name was allocated with new[] for the caller to free; newRow has made its own copy
        // by now.
        delete[] name;
    }
}

void ResistorCalculationTest::rejectsEverythingElseQuotingTheText() {
    QFETCH(const std::string, text);
    try {
        const std::int32_t value = ParseCustomValue(text);
        // Shows the value that was read, which tells a wrapped overflow from a wrongly skipped
        // character.
        QFAIL(("accepted as " + std::to_string(value)).c_str());
    } catch (const EConvertError& error) {
        // Compares whole std::strings, so the text ending in a NUL has to be quoted with that NUL.
        QCOMPARE(error.Message(), notAnInteger(text));
    }
}

void ResistorCalculationTest::handlesVeryLongTexts() {
    // A reader with a fixed buffer, or one that judged the range by the digit count, would fail on
    // the 100001 characters of this 7.
    QCOMPARE(ParseCustomValue(std::string(100000, '0') + "7"), 7);
    QCOMPARE(ParseCustomValue(std::string(100000, ' ') + "$" + std::string(100000, '0') + "1"), 1);
    // No count of nines may wrap round into a value that fits, and the message has to quote all
    // 100000 of them.
    const std::string digits(100000, '9');
    try {
        ParseCustomValue(digits);
        QFAIL("accepted");
    } catch (const EConvertError& error) {
        QCOMPARE(error.Message(), notAnInteger(digits));
    }
}

// Builds a main without a Qt application object, which plain C++ under test does not need. The
// .moc file is included after it because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_APPLESS_MAIN(ResistorCalculationTest)
#include "ResistorCalculationTest.moc"
