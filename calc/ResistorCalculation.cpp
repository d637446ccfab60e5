/*
 * Turns a request into the finished sentence: the two electrical choices become integers, from a
 * preset table or a custom text, SeriesResistance computes the ohms, and the text is assembled in
 * one stack buffer.
 */
#include "ResistorCalculation.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "Presets.h"
#include "SeriesResistance.h"

namespace ledovar {

namespace {

constexpr std::string_view kSentenceStart = "Odpor rezistoru je ";
constexpr std::string_view kSentenceEnd = " Ohmů.";

}  // namespace

std::string CalculateResistor(const TResistorInput& input) {
    // Read before the current, so with two bad custom texts the voltage's error is the one thrown.
    const std::int32_t millivolts = input.Battery == bcCustom
                                        ? ParseCustomValue(input.VoltageText)
                                        : kBatteryMillivolts.at(input.Battery);
    const std::int32_t milliamperes = input.Current == ccCustom
                                          ? ParseCustomValue(input.CurrentText)
                                          : kCurrentMilliamperes.at(input.Current);

    // Built in place and copied once: appending piece by piece costs more
    // than the arithmetic.
    char sentence[kSentenceStart.size() + kFormattedCapacity + kSentenceEnd.size()];
    // Every write starts at the end the previous one returned; no NUL is needed, as the string is
    // built from the two pointers.
    char* end = std::copy(kSentenceStart.begin(), kSentenceStart.end(), sentence);
    end = WriteResistance(SeriesResistance(millivolts, input.Color, milliamperes), end);
    end = std::copy(kSentenceEnd.begin(), kSentenceEnd.end(), end);
    return std::string(sentence, end);
}

}  // namespace ledovar
