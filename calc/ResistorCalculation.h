// The resistor calculation: from the user's choices and custom texts to the
// sentence the calculator window shows.  Plain C++, no toolkit, no I/O.
// All strings are UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "Exceptions.h"

enum TBatteryChoice { bc1500, bc3000, bc4500, bcCustom };
enum TCurrentChoice { cc10, cc15, cc20, ccCustom };
enum TLedColor { lcRed, lcYellow, lcGreen };

struct TResistorInput {
    TBatteryChoice Battery = bc1500;
    std::string VoltageText;  // custom voltage in mV, read only for bcCustom
    TCurrentChoice Current = cc10;
    std::string CurrentText;  // custom current in mA, read only for ccCustom
    TLedColor Color = lcRed;
};

// Returns "Odpor rezistoru je <resistance> Ohmů.".  Throws EConvertError for a
// selected custom text that is not an integer, EZeroDivide for a zero current,
// EInvalidOp for a zero current with no voltage left over the LED.
std::string CalculateResistor(const TResistorInput& input);

// Strict integer reading of a custom text: optional leading spaces, then a
// signed decimal or a $/x/0x hexadecimal 32-bit pattern, and nothing else.
std::int32_t ParseCustomValue(const std::string& text);

// Two decimals, "." as the point, right-aligned in at least five characters.
std::string FormatResistance(double resistance);
