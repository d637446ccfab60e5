// The error box: how the program tells the user that something failed.
#pragma once

#include <QString>
#include <exception>
#include <string>

class QMessageBox;
class QWidget;

// The error box text: the message, with "." appended when its last character
// sorts after "." (a letter or a digit, not a closing apostrophe).  Very long
// messages keep their beginning and end around an ellipsis so the box fits
// on the screen.  A quoted right-to-left text is isolated from the sentence.
QString ErrorBoxText(const std::string& message);

// Shows the error modally, with the application's name as its caption, over
// all windows and attached to the given window, the one whose action failed,
// so that a window manager or a compositor keeps it above that window; with
// none given, to the open modal window, else the active window, else the main
// window.  The program's own errors show their message, any other its what()
// (out of memory, say).
void ShowError(const std::exception& error, QWidget* window = nullptr);

// Shows a message box, created with new, modally and returns its answer as
// QDialog::exec does.  The box deletes itself a while after it closes.
int ExecMessageBox(QMessageBox* box);
