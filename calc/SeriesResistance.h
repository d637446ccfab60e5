// The arithmetic of the calculation: the resistance from the battery voltage,
// the LED colour and the current.
#pragma once

#include <cstdint>

#include "ResistorInput.h"

namespace ledovar {

// R = (U / 1000 - U_LED) / (I / 1000) in ohms, from millivolts and
// milliamperes: every step rounded to a 64-bit significand, to nearest with
// ties to even, and the quotient then rounded to a double.  Throws EZeroDivide
// for a zero current, EInvalidOp when nothing is left over the LED either.
double SeriesResistance(std::int32_t millivolts, TLedColor color, std::int32_t milliamperes);

}  // namespace ledovar
