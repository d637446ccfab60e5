// When the windows' tooltips come up, and for how long they stay.
#pragma once

inline constexpr int kTooltipDelayMs = 500;
inline constexpr int kTooltipDurationMs = 2500;
