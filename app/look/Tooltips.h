// When the windows' tooltips come up, and for how long they stay.
#pragma once

class QWidget;

inline constexpr int kTooltipDelayMs = 500;
inline constexpr int kTooltipDurationMs = 2500;

// Gives every tooltip of `window`'s controls its duration.
void SetTooltipDurations(QWidget* window);
