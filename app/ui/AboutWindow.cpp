/*
 * Fills the centred dialog that ProgramWindow sets up with its form's controls.
 */
#include "AboutWindow.h"

AboutWindow::AboutWindow(QWidget* owner) : ProgramWindow(Frame::Dialog, Placement::Centred, owner) {
    ui.setupUi(this);
}
