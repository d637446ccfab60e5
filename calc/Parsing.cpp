/*
 * Turns a typed text into a signed 32-bit integer, or throws EConvertError quoting the text as it
 * was typed. Leading spaces are skipped, a prefix selects hexadecimal, and a single pass then
 * gathers the digits in 64 bits. Trailing spaces are refused like any other character that is not
 * a digit.
 */
#include "Parsing.h"

#include <limits>
#include <string_view>
#include <utility>

#include "Exceptions.h"

namespace ledovar {

namespace {

[[noreturn]] void throwNotAnInteger(const std::string& text) {
    constexpr std::string_view tail = "' is not a valid integer value";
    std::string message;
    message.reserve(text.size() + tail.size() + 1);
    message += '\'';
    message += text;
    message += tail;
    throw EConvertError(std::move(message));
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::int32_t ParseCustomValue(const std::string& text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    if (p == end) throwNotAnInteger(text);

    bool hexadecimal = false;
    if (*p == '$' || *p == 'x' || *p == 'X') {
        hexadecimal = true;
        ++p;
    } else if (*p == '0' && end - p >= 2 && (p[1] == 'x' || p[1] == 'X')) {
        hexadecimal = true;
        p += 2;
    }

    if (hexadecimal) {
        if (p == end) throwNotAnInteger(text);
        std::uint64_t pattern = 0;
        for (; p != end; ++p) {
            const int digit = hexDigitValue(*p);
            if (digit < 0) throwNotAnInteger(text);
            pattern = pattern * 16 + static_cast<std::uint64_t>(digit);
            // Checked after every digit, so the pattern stays below 2^36 and cannot wrap, however
            // long the text; leading zeros cost nothing.
            if (pattern > std::numeric_limits<std::uint32_t>::max()) throwNotAnInteger(text);
        }
        // Two's complement: $FFFFFFFF is -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(pattern));
    }

    bool negative = false;
    // A sign is looked for only once the prefixes are ruled out, so "-$5" is refused at its "$".
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (p == end) throwNotAnInteger(text);
    // The negative side reaches one further: "-2147483648" passes, "2147483648" fails at its last
    // digit.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    std::uint64_t magnitude = 0;
    for (; p != end; ++p) {
        if (*p < '0' || *p > '9') throwNotAnInteger(text);
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p - '0');
        if (magnitude > limit) throwNotAnInteger(text);
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace ledovar
