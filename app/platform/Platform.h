// What differs between the systems the program is built for, printing aside
// (PrintSystem.h): one file per system, PlatformLinux.cpp or
// PlatformWindows.cpp, chosen when the program is built.
#pragma once

#include <QStringList>
#include <Qt>

class QObject;
class QWidget;

// Called first in main(): lets --help and --version reach the console or
// the file the program was started with.
void ConnectStandardOutput();

// Whether the Wayland compositor draws the windows' frames; asked only on
// Wayland.
bool CompositorDecorates();

// The windows' font, the designed face first, then its stand-ins where the
// system lacks it or has an unlike face of that name.
QStringList WindowFontFamilies();

// Stand-ins for other designed faces Qt's own font matching does not find.
void AddFontSubstitutions();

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
