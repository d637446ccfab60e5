// The application as a whole: its name, icon, fonts, tooltip timing and the
// order of a dialog's buttons.
#pragma once

class QApplication;

// Call once, before creating any window.
void SetUpApplication(QApplication& application);
