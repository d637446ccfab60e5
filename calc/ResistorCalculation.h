// The resistor calculation: from the user's choices and custom texts to the
// sentence the calculator window shows.  Plain C++, no toolkit, no I/O.
// All strings are UTF-8.
#pragma once

#include <string>

#include "Exceptions.h"
#include "Formatting.h"
#include "Parsing.h"
#include "ResistorInput.h"

namespace ledovar {

// Returns "Odpor rezistoru je <resistance> Ohmů.".  Throws EConvertError for a
// selected custom text that is not an integer, EZeroDivide for a zero current,
// EInvalidOp for a zero current with no voltage left over the LED.
std::string CalculateResistor(const TResistorInput& input);

}  // namespace ledovar
