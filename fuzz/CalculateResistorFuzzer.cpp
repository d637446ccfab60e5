// Any request gives either the sentence, with the resistance computed here
// independently, or one of the three errors with its exact message.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "FuzzCheck.h"
#include "Presets.h"

using namespace ledovar;

namespace {

// The request the bytes describe: three choices, then the two texts split
// where the fourth byte says.
TResistorInput requestFrom(const std::uint8_t* data, std::size_t size) {
    TResistorInput input;
    input.Battery = static_cast<TBatteryChoice>(data[0] % kBatteryChoices);
    input.Current = static_cast<TCurrentChoice>(data[1] % kCurrentChoices);
    input.Color = static_cast<TLedColor>(data[2] % kLedColors);
    const std::string texts(reinterpret_cast<const char*>(data) + 4, size - 4);
    const std::size_t split = texts.empty() ? 0 : data[3] % (texts.size() + 1);
    input.VoltageText = texts.substr(0, split);
    input.CurrentText = texts.substr(split);
    return input;
}

template <typename Error>
void expectError(const TResistorInput& input, const std::string& message) {
    try {
        FuzzFailure("an error expected, a sentence given", CalculateResistor(input));
    } catch (const Error& error) {
        if (error.Message() != message) FuzzFailure("error message", error.Message());
    }
}

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "Odpor rezistoru je ", the resistance with two decimals right-aligned in
// at least five characters, " Ohmů.".
void expectSentence(const TResistorInput& input, double ohms) {
    const std::string sentence = CalculateResistor(input);
    const std::string_view start = "Odpor rezistoru je ", end = " Ohmů.";
    if (sentence.size() < start.size() + end.size() || !sentence.starts_with(start) ||
        !sentence.ends_with(end))
        FuzzFailure("sentence form", sentence);
    const std::string field =
        sentence.substr(start.size(), sentence.size() - start.size() - end.size());
    const std::string number = field.substr(std::min(field.find_first_not_of(' '), field.size()));
    if (field.size() != std::max<std::size_t>(number.size(), 5))
        FuzzFailure("right-aligned in five characters", sentence);
    const std::size_t digitsFrom = number.starts_with('-') ? 1 : 0;
    const std::size_t point = number.find('.');
    if (point == std::string::npos || number.size() - point != 3 ||
        !allDigits(std::string_view(number).substr(digitsFrom, point - digitsFrom)) ||
        !allDigits(std::string_view(number).substr(point + 1)))
        FuzzFailure("a number with two decimals", sentence);
    // Two decimals of the same value: within half a hundredth, plus what
    // reading the printed digits back as a double can add.
    if (std::fabs(std::stod(number) - ohms) > 0.005 + std::fabs(ohms) * 1e-15)
        FuzzFailure("resistance", sentence + " for " + std::to_string(ohms));
    if (std::signbit(ohms) != (digitsFrom == 1)) FuzzFailure("sign", sentence);
}

void checkRequest(const TResistorInput& input) {
    // The voltage is read first: when both texts are bad, its error is the one.
    std::optional<std::int32_t> voltage, current;
    if (input.Battery == bcCustom && !(voltage = ReadCustomValue(input.VoltageText)))
        return expectError<EConvertError>(
            input, "'" + input.VoltageText + "' is not a valid integer value");
    if (input.Current == ccCustom && !(current = ReadCustomValue(input.CurrentText)))
        return expectError<EConvertError>(
            input, "'" + input.CurrentText + "' is not a valid integer value");
    const double millivolts = voltage ? *voltage : kBatteryMillivolts[input.Battery];
    const double milliamperes = current ? *current : kCurrentMilliamperes[input.Current];

    const long double difference =
        static_cast<long double>(millivolts) / 1000 - kLedVolts[input.Color];
    if (milliamperes == 0 && difference == 0)
        return expectError<EInvalidOp>(input, "Invalid floating point operation");
    if (milliamperes == 0)
        return expectError<EZeroDivide>(input, "Floating point division by zero");
    expectSentence(input, static_cast<double>(difference / (milliamperes / 1000.0L)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 4) checkRequest(requestFrom(data, size));
    return 0;
}
