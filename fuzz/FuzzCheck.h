// What the fuzz targets share: stopping loudly on a broken property, and the
// one way a custom text may be read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "ResistorCalculation.h"

[[noreturn]] inline void FuzzFailure(const char* property, const std::string& detail) {
    std::fprintf(stderr, "property broken: %s: [%s]\n", property, detail.c_str());
    std::abort();
}

// The value of a custom text, or nothing when it is refused, which must be
// with exactly the one message that quotes the text.
inline std::optional<std::int32_t> ReadCustomValue(const std::string& text) {
    try {
        return ledovar::ParseCustomValue(text);
    } catch (const ledovar::EConvertError& error) {
        if (error.Message() != "'" + text + "' is not a valid integer value")
            FuzzFailure("refusal message", error.Message());
        return std::nullopt;
    }
}
