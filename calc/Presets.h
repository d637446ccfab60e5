// The value each choice but a custom one stands for, indexed by the choice.
#pragma once

#include <array>
#include <cstdint>

#include "ResistorInput.h"

namespace ledovar {

inline constexpr std::array<std::int32_t, bcCustom> kBatteryMillivolts{1500, 3000, 4500};
inline constexpr std::array<std::int32_t, ccCustom> kCurrentMilliamperes{10, 15, 20};
// The LED's forward voltage by colour; red is the double nearest 1.65, which
// lies just below it.
inline constexpr std::array<double, lcGreen + 1> kLedVolts{1.65, 2.0, 3.0};

}  // namespace ledovar
