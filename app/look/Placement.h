// Where the windows and message boxes open: one rule for all of them.  A
// window is placed by its whole frame, the window manager's title bar and
// border included, so that what the user sees is centred.  Until the window
// manager has framed a window its frame is not known: it is taken to be that
// of a window already framed, and the window is placed again as soon as its
// own frame is known.  Where the compositor places the windows (Wayland),
// nothing is moved.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The program's main window that `window` belongs to: the last of its
// owners (itself when it has none).
QWidget* MainWindowOf(QWidget* window);

enum class Centring {
    // On the available area of the screen its main window is on: the first
    // time it is shown, and again whenever it would open on another screen
    // than its main window's (where the user left it otherwise).
    OnMainScreen,
    // Over its main window, moved onto the available area of that window's
    // screen where it would stand out of it, each time it is shown.
    OverMainWindow,
};

// From now on, places `window` as `centring` says whenever it is shown.
void KeepCentred(QWidget* window, Centring centring);

// The first time `window` is shown, puts its frame's top-left corner at
// `frameTopLeft` on the screen; later it opens where the user left it.
void OpenFrameAt(QWidget* window, QPoint frameTopLeft);

// The top-left of a frame of `frame`'s size centred on `over`; an odd
// pixel left over goes to the right and the bottom.
QPoint CentredFrameTopLeft(QSize frame, const QRect& over);
