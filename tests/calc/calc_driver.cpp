// Answers calculation requests read from standard input, one per line:
// battery<TAB>voltage text<TAB>current<TAB>current text<TAB>colour, the choices
// as enumeration indices.  Writes the sentence, or the error class and message.
// With --presets, writes what each preset choice stands for instead: a line
// each for the batteries (mV), the currents (mA) and the LED colours (the
// doubles' bits in hexadecimal), in the order of their choices.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "Presets.h"
#include "ResistorCalculation.h"

using namespace ledovar;

namespace {

template <typename Enumeration>
Enumeration choice(std::istream& fields) {
    std::string index;
    std::getline(fields, index, '\t');
    return static_cast<Enumeration>(std::stoi(index));
}

void writePresets() {
    std::cout << "battery";
    for (const std::int32_t millivolts : kBatteryMillivolts) std::cout << '\t' << millivolts;
    std::cout << "\ncurrent";
    for (const std::int32_t milliamperes : kCurrentMilliamperes) std::cout << '\t' << milliamperes;
    std::cout << "\nled";
    for (const double volts : kLedVolts) {
        char bits[17];
        std::snprintf(bits, sizeof bits, "%016llx",
                      static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(volts)));
        std::cout << '\t' << bits;
    }
    std::cout << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--presets") {
        writePresets();
        return 0;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        TResistorInput input;
        input.Battery = choice<TBatteryChoice>(fields);
        std::getline(fields, input.VoltageText, '\t');
        input.Current = choice<TCurrentChoice>(fields);
        std::getline(fields, input.CurrentText, '\t');
        input.Color = choice<TLedColor>(fields);
        try {
            std::cout << CalculateResistor(input) << '\n';
        } catch (const EConvertError& e) {
            std::cout << "EConvertError\t" << e.what() << '\n';
        } catch (const EZeroDivide& e) {
            std::cout << "EZeroDivide\t" << e.what() << '\n';
        } catch (const EInvalidOp& e) {
            std::cout << "EInvalidOp\t" << e.what() << '\n';
        }
    }
}
