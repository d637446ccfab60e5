// What each choice but a custom one stands for, indexed by the choice: the
// one place a preset's value is written.  Everything else (the number of
// choices too) is taken from these tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ResistorInput.h"

namespace ledovar {

inline constexpr auto kBatteryMillivolts = std::to_array<std::int32_t>({1500, 3000, 4500});
inline constexpr auto kCurrentMilliamperes = std::to_array<std::int32_t>({10, 15, 20});
// The LED's forward voltage by colour; red is the double nearest 1.65, which
// lies just below it.
inline constexpr auto kLedVolts = std::to_array<double>({1.65, 2.0, 3.0});

// The custom choice comes after the presets.
static_assert(kBatteryMillivolts.size() == bcCustom, "one voltage for each preset battery");
static_assert(kCurrentMilliamperes.size() == ccCustom, "one current for each preset current");

// How many choices each group offers, custom ones included.
inline constexpr std::size_t kBatteryChoices = kBatteryMillivolts.size() + 1;
inline constexpr std::size_t kCurrentChoices = kCurrentMilliamperes.size() + 1;
inline constexpr std::size_t kLedColors = kLedVolts.size();

}  // namespace ledovar
