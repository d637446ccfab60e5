// The application as a whole: its name, icon, fonts, tooltip timing and the
// order of a dialog's buttons.
#pragma once

class QApplication;

// Call before the application object is made: how the windows follow the
// screen's display scale.
void ChooseDisplayScaling();

// Call once, before creating any window.
void SetUpApplication(QApplication& application);
