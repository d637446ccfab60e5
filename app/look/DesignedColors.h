// Text colours that stay readable whatever palette the desktop gives.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QPointer>
#include <vector>

class QAbstractButton;
class QWidget;

// WCAG 2 contrast ratio of two opaque colours, 1 to 21.
double ContrastRatio(const QColor& first, const QColor& second);

// The palette's text colour (role ink) for group, where it reads on the
// group's background (role ground); else the active group's.  Some themes
// grey an inactive window's text until it no longer reads (Qt 6.8's GTK
// theme: 2.9:1 in Adwaita).
QColor ReadableInk(const QPalette& palette, QPalette::ColorGroup group, QPalette::ColorRole ink,
                   QPalette::ColorRole ground);

// The text colours a window's design sets on its controls.  Each stays while
// it reads well on the desktop's background; where it would not (a dark or
// high-contrast palette), the text takes the colour the desktop's theme
// chose for that background, and gets its designed colour back when the
// palette changes again.  The buttons' glyphs drawn in one colour (check
// marks, the question mark, the walking figure) likewise keep their colour
// where it reads well on the button; elsewhere they are lightened or
// darkened, keeping their hue, until they do.  The pictures of several
// colours (the door, the LED, the printer), drawn for a light button, get a
// rim in the button's text colour on a dark one.  Every other text keeps
// the colour the theme gives its control while that reads; where it does
// not, it takes the window's, active or inactive, whichever reads.
class DesignedColors {
public:
    // Call whenever the window's palette may have changed; the first call
    // notes the designed colours.
    void keepReadable(QWidget* window);

private:
    struct Designed {
        QPointer<QWidget> widget;
        QPalette::ColorGroup group;
        QColor color;  // none: the theme's
    };

    struct DesignedGlyph {
        QPointer<QAbstractButton> button;
        QIcon icon;
        QColor ink;    // its one colour; none for a picture of several
        QColor shown;  // the ink, or a picture's rim, the button shows
    };

    void note(QWidget* window);
    static void keepReadable(DesignedGlyph& glyph);

    std::vector<Designed> designed_;
    std::vector<DesignedGlyph> glyphs_;
    bool noted_ = false;
};
