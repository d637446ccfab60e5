/*
 * Divides the voltage left over the LED by the current, rounding to a double only at the end.
 */
#include "SeriesResistance.h"

#include <array>

#include "Exceptions.h"
#include "ExtendedArithmetic.h"
#include "Presets.h"

namespace ledovar {

namespace {

constexpr std::array<Extended, kLedVolts.size()> kLedVoltsExtended{
    ToExtended(kLedVolts[lcRed]), ToExtended(kLedVolts[lcYellow]), ToExtended(kLedVolts[lcGreen])};

}  // namespace

double SeriesResistance(std::int32_t millivolts, TLedColor color, std::int32_t milliamperes) {
    const Extended drop = Difference(Thousandth(millivolts), kLedVoltsExtended.at(color));
    const Extended amperes = Thousandth(milliamperes);
    if (amperes.Significand == 0) {
        // 3000 mV on green cancels exactly, but 1650 mV on red leaves a tiny drop, as the double
        // 1.65 is inexact.
        if (drop.Significand == 0) throw EInvalidOp("Invalid floating point operation");
        throw EZeroDivide("Floating point division by zero");
    }
    return ToDouble(Quotient(drop, amperes));
}

}  // namespace ledovar
