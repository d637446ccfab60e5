#include "DesignedColors.h"

#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// WCAG 2's least contrast for normal-sized text.
constexpr double kReadableContrast = 4.5;
// A glyph needs 3:1 against its button.  The face is drawn as a gradient
// around the button's palette colour, so a glyph keeps its designed ink down
// to a little more than that against the palette colour; below, its ink is
// changed until it reads as well as text.
constexpr double kGlyphKeptContrast = 3.5;

constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive,
                                            QPalette::Disabled};

double RelativeLuminance(const QColor& color) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

// The one colour a glyph is drawn in, or none for a picture of several
// colours.  Its edges are more transparent, and their colour off by the
// rounding of their transparency.
std::optional<QColor> InkOf(const QImage& glyph) {
    const QImage image = glyph.convertToFormat(QImage::Format_ARGB32);
    QRgb ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > qAlpha(ink)) ink = image.pixel(x, y);
    if (qAlpha(ink) < 255) return std::nullopt;
    const auto near = [](int a, int b) { return std::abs(a - b) <= 16; };
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) >= 64 &&
                !(near(qRed(pixel), qRed(ink)) && near(qGreen(pixel), qGreen(ink)) &&
                  near(qBlue(pixel), qBlue(ink))))
                return std::nullopt;
        }
    }
    return QColor(qRgb(qRed(ink), qGreen(ink), qBlue(ink)));
}

// A ground on which the glyphs' designed inks are too dark to read, and
// lighter inks read better than black.
bool IsDark(const QColor& ground) {
    return RelativeLuminance(ground) < 0.18;
}

// The designed ink, lighter on a dark ground or darker on a light one, with
// its hue, until it reads well there.
QColor ReadableInk(const QColor& ink, const QColor& ground) {
    const bool lighter = IsDark(ground);
    QColor shown = ink.toHsl();
    for (int step = 0; step < 100 && ContrastRatio(shown, ground) < kReadableContrast; ++step) {
        const float lightness =
            std::clamp(shown.lightnessF() + (lighter ? 0.02F : -0.02F), 0.F, 1.F);
        shown = QColor::fromHslF(shown.hslHueF(), shown.hslSaturationF(), lightness);
    }
    return shown.toRgb();
}

// The icon's pictures, each changed by `change`.
QIcon Changed(const QIcon& icon, const std::function<void(QImage&, qreal ratio)>& change) {
    QIcon changed;
    for (const QSize& size : icon.availableSizes()) {
        for (const qreal ratio : {1.0, 2.0}) {
            QImage image =
                icon.pixmap(size, ratio).toImage().convertToFormat(QImage::Format_ARGB32);
            if (image.size() != size * ratio) continue;
            change(image, ratio);
            QPixmap pixmap = QPixmap::fromImage(image);
            pixmap.setDevicePixelRatio(ratio);
            changed.addPixmap(pixmap);
        }
    }
    return changed;
}

QIcon Recoloured(const QIcon& icon, const QColor& ink) {
    return Changed(icon, [&ink](QImage& image, qreal) {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgba(ink.red(), ink.green(), ink.blue(), qAlpha(line[x]));
        }
    });
}

// A picture drawn for a light ground, with a rim of one pixel around it in
// the given colour, which sets its outline apart from a dark ground.
QIcon Outlined(const QIcon& icon, const QColor& rim) {
    return Changed(icon, [&rim](QImage& image, qreal ratio) {
        const int width = qRound(ratio);
        const auto solid = [&image](int x, int y) {
            return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
                   qAlpha(image.pixel(x, y)) >= 128;
        };
        QImage outlined(image.size(), QImage::Format_ARGB32);
        outlined.fill(Qt::transparent);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                for (int dy = -width; dy <= width && !solid(x, y); ++dy)
                    for (int dx = -width; dx <= width; ++dx)
                        if (solid(x + dx, y + dy)) {
                            outlined.setPixel(x, y, rim.rgb());
                            break;
                        }
        QPainter painter(&outlined);
        painter.drawImage(0, 0, image);
        painter.end();
        image = outlined;
    });
}

}  // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = RelativeLuminance(first), b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableInk(const QPalette& palette, QPalette::ColorGroup group, QPalette::ColorRole ink,
                   QPalette::ColorRole ground) {
    const QColor own = palette.color(group, ink);
    return ContrastRatio(own, palette.color(group, ground)) >= kReadableContrast
               ? own
               : palette.color(QPalette::Active, ink);
}

void DesignedColors::note(QWidget* window) {
    noted_ = true;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->window() != window || button->icon().isNull()) continue;
        const QIcon icon = button->icon();
        const QColor ink = InkOf(icon.pixmap(button->iconSize()).toImage()).value_or(QColor());
        glyphs_.push_back({button, icon, ink, ink});
    }
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() != window) continue;  // a window this one owns
        // A control takes the theme's colours for its kind when polished,
        // which Qt does to the window's controls after the window itself.
        widget->ensurePolished();
        for (const QPalette::ColorGroup group : kGroups) {
            if (widget->palette().isBrushSet(group, widget->foregroundRole()))
                designed_.push_back(
                    {widget, group, widget->palette().color(group, widget->foregroundRole())});
            else if (group != QPalette::Disabled)
                designed_.push_back({widget, group, QColor()});
        }
    }
}

void DesignedColors::keepReadable(DesignedGlyph& glyph) {
    if (!glyph.button) return;
    const QPalette& palette = glyph.button->palette();
    const QColor face = palette.color(QPalette::Active, QPalette::Button);
    // A picture of several colours gets a rim in the button's text colour.
    QColor shown;
    if (!glyph.ink.isValid())
        shown = IsDark(face) ? palette.color(QPalette::Active, QPalette::ButtonText) : QColor();
    else if (ContrastRatio(glyph.ink, face) >= kGlyphKeptContrast)
        shown = glyph.ink;
    else
        shown = ReadableInk(glyph.ink, face);
    if (shown == glyph.shown) return;
    if (shown == glyph.ink)
        glyph.button->setIcon(glyph.icon);
    else
        glyph.button->setIcon(glyph.ink.isValid() ? Recoloured(glyph.icon, shown)
                                                  : Outlined(glyph.icon, shown));
    glyph.shown = shown;
}

void DesignedColors::keepReadable(QWidget* window) {
    if (!noted_) note(window);
    for (DesignedGlyph& glyph : glyphs_) keepReadable(glyph);
    // The window itself keeps the desktop theme's palette.
    const QPalette& theme = window->palette();
    for (const Designed& designed : designed_) {
        QWidget* widget = designed.widget;
        if (!widget) continue;
        // A text of no designed colour keeps the theme's where it reads.
        // Some themes give controls of a kind their own text colour that
        // does not (Qt 6.8's GTK theme: the options' grey at 2.7:1 in
        // Adwaita), or grey an inactive window's text past reading.
        const QPalette& own = widget->palette();
        if (!designed.color.isValid() &&
            ContrastRatio(own.color(designed.group, widget->foregroundRole()),
                          own.color(designed.group, widget->backgroundRole())) >= kReadableContrast)
            continue;
        const QColor readable =
            designed.color.isValid() &&
                    ContrastRatio(designed.color,
                                  theme.color(designed.group, widget->backgroundRole())) >=
                        kReadableContrast
                ? designed.color
                : ReadableInk(theme, designed.group, widget->foregroundRole(),
                              widget->backgroundRole());
        if (widget->palette().color(designed.group, widget->foregroundRole()) == readable) continue;
        QPalette adjusted = widget->palette();
        adjusted.setColor(designed.group, widget->foregroundRole(), readable);
        widget->setPalette(adjusted);
    }
}
