// Cost of one calculation, beside its floor: a bare std::to_chars (fixed,
// seventeen decimals) of the same results: build/bench/calc_bench
#include <benchmark/benchmark.h>

#include <cfenv>
#include <charconv>
#include <vector>

#include "Presets.h"
#include "ResistorCalculation.h"
#include "SeriesResistance.h"

using namespace ledovar;

namespace {

const std::vector<TResistorInput> kPresetRequests{
    {bc1500, "", cc10, "", lcRed},    {bc3000, "", cc10, "", lcRed},
    {bc4500, "", cc20, "", lcRed},    {bc4500, "", cc15, "", lcYellow},
    {bc3000, "", cc15, "", lcYellow}, {bc1500, "", cc10, "", lcGreen},
    {bc3000, "", cc20, "", lcGreen},  {bc4500, "", cc10, "", lcGreen},
};
// At least as many entries as kPresetRequests, since mixed() indexes both lists by that one's
// size. The texts reach several paths of ParseCustomValue: "$5DC" is hexadecimal for 1500, "-5"
// takes the sign branch, and "2147483647" is the largest decimal it accepts.
const std::vector<TResistorInput> kCustomRequests{
    {bcCustom, "17551", ccCustom, "8", lcYellow},
    {bcCustom, "5739", ccCustom, "200", lcGreen},
    {bcCustom, "1650", cc10, "", lcRed},
    {bc3000, "", ccCustom, "-5", lcGreen},
    {bcCustom, "12000", ccCustom, "30", lcRed},
    {bcCustom, "$5DC", cc20, "", lcYellow},
    {bcCustom, "2147483647", ccCustom, "1", lcRed},
    {bcCustom, "9000", ccCustom, "7", lcGreen},
};
// Alternates the two lists, preset first, so that neighbouring requests differ in kind: 8 and 8
// give 16.
std::vector<TResistorInput> mixed() {
    std::vector<TResistorInput> requests;
    for (std::size_t i = 0; i < kPresetRequests.size(); ++i)
        requests.insert(requests.end(), {kPresetRequests[i], kCustomRequests[i]});
    return requests;
}
// Must stay below both lists: this file's globals are initialised from top to bottom, and mixed()
// would otherwise read vectors not yet built.
const std::vector<TResistorInput> kMixedRequests = mixed();

// The resistances the requests give, for the floor.
std::vector<double> resistances(const std::vector<TResistorInput>& requests) {
    std::vector<double> values;
    // A text is parsed only where its choice is the custom one, so the presets' empty texts never
    // reach ParseCustomValue, which would throw on them.
    for (const TResistorInput& input : requests)
        values.push_back(ledovar::SeriesResistance(
            input.Battery == bcCustom ? ParseCustomValue(input.VoltageText)
                                      : kBatteryMillivolts.at(input.Battery),
            input.Color,
            input.Current == ccCustom ? ParseCustomValue(input.CurrentText)
                                      : kCurrentMilliamperes.at(input.Current)));
    return values;
}

// A flag left raised by whatever ran before changes the cost of floating-point
// code by a third; every benchmark starts with none.
void clearFloatingPointFlags() {
    std::feclearexcept(FE_ALL_EXCEPT);
}

// Each iteration answers one request and steps to the next, so the reported time is an average
// over the list, which must not be empty. Wrapping by comparison keeps a division out of the timed
// loop.
void Calculate(benchmark::State& state, const std::vector<TResistorInput>& requests) {
    clearFloatingPointFlags();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalculateResistor(requests[next]));
        if (++next == requests.size()) next = 0;
    }
}
BENCHMARK_CAPTURE(Calculate, Presets, kPresetRequests);
BENCHMARK_CAPTURE(Calculate, Custom, kCustomRequests);
BENCHMARK_CAPTURE(Calculate, Mixed, kMixedRequests);

// The floor: only the digit conversion of the same resistances.  Its text and
// length are kept, so the conversion cannot be dropped.
void ToCharsFloor(benchmark::State& state, const std::vector<TResistorInput>& requests) {
    const std::vector<double> values = resistances(requests);
    // Cleared only now, because working out the resistances may itself raise flags.
    clearFloatingPointFlags();
    // The sign, the point and seventeen decimals take 19 characters, which leaves 45 for integer
    // digits.
    char buffer[64];
    std::size_t next = 0;
    for (auto _ : state) {
        char* end = std::to_chars(buffer, buffer + sizeof buffer, values[next],
                                  std::chars_format::fixed, 17)
                        .ptr;
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
        if (++next == values.size()) next = 0;
    }
}
BENCHMARK_CAPTURE(ToCharsFloor, Presets, kPresetRequests);
BENCHMARK_CAPTURE(ToCharsFloor, Custom, kCustomRequests);
BENCHMARK_CAPTURE(ToCharsFloor, Mixed, kMixedRequests);

// The lowest value accepted: all ten digits pass the range check, and the last one lands exactly
// on the negative limit.
void ParseDecimal(benchmark::State& state) {
    clearFloatingPointFlags();
    const std::string text = "-2147483648";
    for (auto _ : state) benchmark::DoNotOptimize(ParseCustomValue(text));
}
BENCHMARK(ParseDecimal);

void ParseHexadecimal(benchmark::State& state) {
    clearFloatingPointFlags();
    const std::string text = "0x7FFFFFFF";
    for (auto _ : state) benchmark::DoNotOptimize(ParseCustomValue(text));
}
BENCHMARK(ParseHexadecimal);

// Times a refusal that comes as late as possible. Leading zeros keep the magnitude at 0, so no
// range check ends the scan early, and only the final "x" is refused. The time covers the scan,
// building the message that quotes the whole text, and the throw and catch.
void RejectLongText(benchmark::State& state) {
    clearFloatingPointFlags();
    const std::string text(static_cast<std::size_t>(state.range(0)), '0');
    const std::string bad = text + "x";
    for (auto _ : state) {
        try {
            ParseCustomValue(bad);
        } catch (const EConvertError& error) {
            benchmark::DoNotOptimize(error.what());
        }
    }
    // Gives the length that the linear fit requested below is made against.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(RejectLongText)->Range(1000, 100000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
