// The application as a whole: its name, icon, fonts and tooltip timing.
#pragma once

class QApplication;

// Call once, before creating any window.
void SetUpApplication(QApplication& application);
