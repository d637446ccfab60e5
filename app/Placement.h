// Where the windows open.
#pragma once

class QWidget;

// Moves `window`, not shown yet, to the middle of its screen's available
// area.
void CentreOnScreen(QWidget* window);
