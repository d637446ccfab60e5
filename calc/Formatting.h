// The resistance as the sentence shows it.
#pragma once

#include <cstddef>
#include <string>

namespace ledovar {

// Two decimals, "." as the point, right-aligned in at least five characters.
std::string FormatResistance(double resistance);

// The longest text: a sign, 309 integer digits, the point and two decimals.
inline constexpr std::size_t kFormattedCapacity = 320;

// Writes FormatResistance's text to out, which has room for
// kFormattedCapacity characters, and returns the end of the text.
char* WriteResistance(double resistance, char* out);

}  // namespace ledovar
