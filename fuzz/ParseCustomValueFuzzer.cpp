// Any bytes are either a 32-bit value or the one refusal; every spelling of a
// 32-bit value reads back as that value, and fails with anything appended.
#include <cstring>

#include "FuzzCheck.h"

using namespace ledovar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReadCustomValue(std::string(reinterpret_cast<const char*>(data), size));
    if (size < 6) return 0;

    std::uint32_t bits = 0;
    std::memcpy(&bits, data, sizeof bits);
    const auto value = static_cast<std::int32_t>(bits);
    static const char* const kPrefixes[] = {"", "$", "x", "X", "0x", "0X"};
    const unsigned prefix = data[4] % 6;
    const bool upperCase = data[5] & 1;
    const std::size_t leadingSpaces = (data[5] >> 1) % 4;

    std::string spelling(leadingSpaces, ' ');
    if (prefix == 0) {
        spelling += std::to_string(value);
    } else {
        char digits[9];
        std::snprintf(digits, sizeof digits, upperCase ? "%X" : "%x", bits);
        spelling += kPrefixes[prefix];
        spelling += digits;
    }
    if (ReadCustomValue(spelling) != value) FuzzFailure("spelling read back", spelling);
    for (const char appended : {' ', '.', ',', 'g', 'Z', '+', '\0'}) {
        const std::string longer = spelling + appended;
        if (ReadCustomValue(longer)) FuzzFailure("trailing character accepted", longer);
    }
    return 0;
}
