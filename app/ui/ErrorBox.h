// The error box: how the program tells the user that something failed.
#pragma once

#include <QString>

class QWidget;

// The error box text: the message, with "." appended when its last character
// sorts after "." (a letter or a digit, not a closing apostrophe).  Very long
// messages keep their beginning and end around an ellipsis so the box fits
// on the screen.  A quoted right-to-left text is isolated from the sentence.
QString ErrorBoxText(QString message);

// Shows the message modally, with the application's name as its caption,
// over all windows and attached to the given window, the one whose action
// failed, so that a window manager or a compositor keeps it above that
// window; with none given, to the open modal window, else the active window,
// else the main window.
void ShowError(const QString& message, QWidget* window = nullptr);
