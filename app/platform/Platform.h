// What differs between the systems the program is built for, printing aside
// (PrintSystem.h): one file per system, PlatformLinux.cpp or
// PlatformWindows.cpp, chosen when the program is built.
#pragma once

#include <QMargins>
#include <QStringList>
#include <Qt>

class QIcon;
class QObject;
class QWidget;
class QWindow;

// Called first in main(): lets --help and --version reach the console or
// the file the program was started with.
void ConnectStandardOutput();

// Called last in main(), with the windows gone and the print job through.
// Where taking Qt's connection to the window system down can hang, ends the
// program at once with this status and leaves the connection to the system
// to close; elsewhere returns, and the program ends as usual.
void EndBeforeTeardown(int status);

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

// The type a main window's native window is made as.  The window is a
// Qt::Window to Qt and to the system from then on, before it is shown (see
// ProgramWindow::setVisible).
Qt::WindowType MainWindowCreationType();

// Whether the system's screen readers speak a notification each time it is
// shown (AT-SPI's do).  Where they do not, the result line is plain text to
// them, and its sentences reach them through AnnounceSentence.
bool ShownNotificationsSpoken();

// Hands a sentence just shown in an object to the system's screen readers
// where the notification shown (look/Accessibility.h) does not reach them.
void AnnounceSentence(QObject* shownIn, const QString& sentence);

// Tells the system's screen readers that a message box has opened, where
// the toolkit does not.
void AnnounceOpened(QWidget* box);
