// What differs between the systems the program is built for, printing aside
// (PrintSystem.h): one file per system, PlatformLinux.cpp or
// PlatformWindows.cpp, chosen when the program is built.
#pragma once

#include <QMargins>
#include <QStringList>

class QIcon;
class QWidget;
class QWindow;

// Called first in main(): lets --help and --version reach the console or
// the file the program was started with.
void ConnectStandardOutput();

// Whether the Wayland compositor draws the windows' frames; asked only on
// Wayland.
bool CompositorDecorates();

// The windows' font, the designed face first, then its stand-ins where the
// system lacks it or has it only as a raster face.
QStringList WindowFontFamilies();

// Stand-ins for other designed faces Qt's own font matching does not find.
void AddFontSubstitutions();

// Gives a shown main window's taskbar entry and task switcher `icon`, where
// the system takes them from the window rather than from the program; the
// title bar keeps the window's own icon.
void SetTaskbarIcon(QWidget* window, const QIcon& icon);

// The frame the user sees around a shown window's client area, in the
// window's own (device-independent) pixels.
QMargins VisibleFrameMargins(const QWindow* window);
