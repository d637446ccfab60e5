// Cost of one calculation, with a bare std::to_chars of the same double as
// the floor: build/bench/calc_bench
#include <benchmark/benchmark.h>

#include <charconv>

#include "ResistorCalculation.h"

namespace {

void PresetRequest(benchmark::State& state) {
    const TResistorInput input{bc4500, "", cc15, "", lcYellow};
    for (auto _ : state) benchmark::DoNotOptimize(CalculateResistor(input));
}
BENCHMARK(PresetRequest);

void CustomRequest(benchmark::State& state) {
    const TResistorInput input{bcCustom, "17551", ccCustom, "8", lcYellow};
    for (auto _ : state) benchmark::DoNotOptimize(CalculateResistor(input));
}
BENCHMARK(CustomRequest);

void ParseDecimal(benchmark::State& state) {
    const std::string text = "-2147483648";
    for (auto _ : state) benchmark::DoNotOptimize(ParseCustomValue(text));
}
BENCHMARK(ParseDecimal);

void ParseHexadecimal(benchmark::State& state) {
    const std::string text = "0x7FFFFFFF";
    for (auto _ : state) benchmark::DoNotOptimize(ParseCustomValue(text));
}
BENCHMARK(ParseHexadecimal);

void RejectLongText(benchmark::State& state) {
    const std::string text(static_cast<std::size_t>(state.range(0)), '0');
    const std::string bad = text + "x";
    for (auto _ : state) {
        try {
            ParseCustomValue(bad);
        } catch (const EConvertError& error) {
            benchmark::DoNotOptimize(error.what());
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(RejectLongText)->Range(1000, 100000)->Complexity(benchmark::oN);

// The floor: the bare digit conversion of the preset request's resistance.
void ToCharsFloor(benchmark::State& state) {
    double resistance = 166.66666666666666;
    char buffer[32];
    for (auto _ : state) {
        benchmark::DoNotOptimize(resistance);
        benchmark::DoNotOptimize(
            std::to_chars(buffer, buffer + sizeof buffer, resistance, std::chars_format::fixed, 17)
                .ptr);
    }
}
BENCHMARK(ToCharsFloor);

}  // namespace

BENCHMARK_MAIN();
