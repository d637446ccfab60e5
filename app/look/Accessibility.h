// What the windows tell a screen reader beyond what the toolkit says by
// itself: the main window's role, labels read line by line, and the result
// line spoken when it receives a new sentence, the message boxes announced.
#pragma once

class QLabel;
class QWidget;

// Installs the program's accessible interfaces; call once, before creating
// the windows.
void InstallAccessibility();

// Marks a label whose new texts a screen reader speaks when Announce is
// called, wherever the keyboard focus is.
void MakeAnnouncing(QLabel* label);

// Has a screen reader speak the label's current text now, once, even when it
// is the same text as before; the keyboard focus stays where it is.
void Announce(QLabel* label);

// Has a screen reader told that the message box opened, when it first
// becomes active.
void AnnounceWhenOpened(QWidget* box);
