// How the program's message boxes (the error box, the quit question) are
// shown.
#pragma once

class QMessageBox;

// Shows a message box, created with new, modally and returns its answer as
// QDialog::exec does.  The box deletes itself a while after it closes.
int ExecMessageBox(QMessageBox* box);
