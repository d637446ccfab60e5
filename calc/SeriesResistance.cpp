/*
 * Computes the resistance in Extended values, so the built-in floating-point division is not used,
 * and rounds to a double as the last step.
 */
#include "SeriesResistance.h"

#include <array>
#include <cstddef>

#include "Exceptions.h"
#include "ExtendedArithmetic.h"
#include "Presets.h"

namespace ledovar {

namespace {

constexpr auto kLedVoltsExtended = [] {
    std::array<Extended, kLedVolts.size()> extended;
    for (std::size_t color = 0; color < kLedVolts.size(); ++color)
        extended[color] = ToExtended(kLedVolts[color]);
    return extended;
}();

}  // namespace

double SeriesResistance(std::int32_t millivolts, TLedColor color, std::int32_t milliamperes) {
    const Extended drop = Difference(Thousandth(millivolts), kLedVoltsExtended.at(color));
    const Extended amperes = Thousandth(milliamperes);
    // Tested before dividing: 3000 mV, the 3.0 V LED and 0 mA leave zero over zero, the invalid
    // operation.
    if (amperes.Significand == 0) {
        if (drop.Significand == 0) throw EInvalidOp("Invalid floating point operation");
        throw EZeroDivide("Floating point division by zero");
    }
    return ToDouble(Quotient(drop, amperes));
}

}  // namespace ledovar
