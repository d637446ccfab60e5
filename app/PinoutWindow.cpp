#include "PinoutWindow.h"

#include "ErrorBox.h"
#include "Printer.h"

PinoutWindow::PinoutWindow(QWidget* owner)
    : ProgramWindow(Frame::Dialog, Placement::AsDesigned, owner) {
    ui.setupUi(this);  // its place too: the form's "pos" (uic leaves out a form's x and y)
    // A screen reader reads a window's description when the window opens:
    // here, what the picture shows.
    setAccessibleDescription(ui.picture->accessibleName());
    connect(ui.printButton, &QPushButton::clicked, this, &PinoutWindow::print);
}

void PinoutWindow::print() {
    try {
        PrintImage(grab().toImage(), logicalDpiX(), logicalDpiY());
    } catch (const std::exception& error) {
        ShowError(error, this);
    }
}
