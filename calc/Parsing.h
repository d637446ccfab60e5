// The strict reading of a custom text as an integer.
#pragma once

#include <cstdint>
#include <string>

namespace ledovar {

// Optional leading spaces, then a signed decimal or a $/x/0x hexadecimal
// 32-bit pattern, and nothing else; anything else throws EConvertError.
std::int32_t ParseCustomValue(const std::string& text);

}  // namespace ledovar
