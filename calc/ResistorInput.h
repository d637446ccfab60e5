// One calculation request: the user's three choices and the two custom texts.
#pragma once

#include <string>

namespace ledovar {

enum TBatteryChoice { bc1500, bc3000, bc4500, bcCustom };
enum TCurrentChoice { cc10, cc15, cc20, ccCustom };
enum TLedColor { lcRed, lcYellow, lcGreen };

struct TResistorInput {
    TBatteryChoice Battery = bc1500;
    std::string VoltageText;  // custom voltage in mV, read only for bcCustom
    TCurrentChoice Current = cc10;
    std::string CurrentText;  // custom current in mA, read only for ccCustom
    TLedColor Color = lcRed;
};

}  // namespace ledovar
