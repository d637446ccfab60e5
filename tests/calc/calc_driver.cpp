// Answers calculation requests read from standard input, one per line:
// battery<TAB>voltage text<TAB>current<TAB>current text<TAB>colour, the choices
// as enumeration indices.  Writes the sentence, or the error class and message.
#include <iostream>
#include <sstream>
#include <string>

#include "ResistorCalculation.h"

using namespace ledovar;

namespace {

template <typename Enumeration>
Enumeration choice(std::istream& fields) {
    std::string index;
    std::getline(fields, index, '\t');
    return static_cast<Enumeration>(std::stoi(index));
}

}  // namespace

int main() {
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
