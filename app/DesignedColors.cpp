/*
 * Replaces text colours set on a window's widgets where they contrast too little with the window's
 * palette. The first keepReadable call records those colours through note; each call then judges
 * the recorded colour, not the one now showing. A colour replaced under one theme therefore
 * returns under a later one that suits it.
 */
#include "DesignedColors.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// WCAG 2's least contrast for normal-sized text.
constexpr double kReadableContrast = 4.5;

constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive,
                                            QPalette::Disabled};

double RelativeLuminance(const QColor& color) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

}  // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = RelativeLuminance(first), b = RelativeLuminance(second);
    // The lighter goes on top, so the order of the arguments does not matter: black and white give
    // 1.05 / 0.05 = 21, equal colours 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The fallback, the active group's ink, is not measured against the ground.
QColor ReadableInk(const QPalette& palette, QPalette::ColorGroup group, QPalette::ColorRole ink,
                   QPalette::ColorRole ground) {
    const QColor own = palette.color(group, ink);
    return ContrastRatio(own, palette.color(group, ground)) >= kReadableContrast
               ? own
               : palette.color(QPalette::Active, ink);
}

void DesignedColors::note(QWidget* window) {
    // Set even when no colour is found. Gathering again after an adjustment would record the
    // replacement as the designed colour.
    noted_ = true;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() != window) continue;  // a window this one owns
        for (const QPalette::ColorGroup group : kGroups) {
            if (widget->palette().isBrushSet(group, widget->foregroundRole()))
                designed_.push_back(
                    {widget, group, widget->palette().color(group, widget->foregroundRole())});
        }
    }
}

void DesignedColors::keepReadable(QWidget* window) {
    if (!noted_) note(window);
    // The window itself keeps the desktop theme's palette.
    const QPalette& theme = window->palette();
    for (const Designed& designed : designed_) {
        QWidget* widget = designed.widget;
        if (!widget) continue;
        const QColor readable =
            ContrastRatio(designed.color, theme.color(designed.group, widget->backgroundRole())) >=
                    kReadableContrast
                ? designed.color
                : ReadableInk(theme, designed.group, widget->foregroundRole(),
                              widget->backgroundRole());
        // Setting a palette sends the widget a change event, so an unchanged colour is left alone.
        if (widget->palette().color(designed.group, widget->foregroundRole()) == readable) continue;
        QPalette adjusted = widget->palette();
        adjusted.setColor(designed.group, widget->foregroundRole(), readable);
        widget->setPalette(adjusted);
    }
}
