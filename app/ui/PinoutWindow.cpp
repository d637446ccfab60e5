#include "PinoutWindow.h"

#include "ErrorBox.h"
#include "look/Placement.h"
#include "printing/Printer.h"

PinoutWindow::PinoutWindow(Printer& printer, QWidget* owner)
    : ProgramWindow(Frame::Dialog, Placement::AsDesigned, owner), printer_(printer) {
    ui.setupUi(this);  // its place too: the form's "pos" (uic leaves out a form's x and y)
    // The frame there, as the user sees it: Qt would place it by a frame of
    // its own reckoning.
    OpenFrameAt(this, pos());
    // A screen reader reads a window's description when the window opens:
    // here, what the picture shows.
    setAccessibleDescription(ui.picture->accessibleName());
    connect(ui.printButton, &QPushButton::clicked, this, &PinoutWindow::print);
    for (QPushButton* button : {ui.closeButton, ui.printButton}) button->installEventFilter(this);
    // A job fails when the server answers, perhaps after this window was
    // closed: the error then goes to the window the user is in.
    connect(&printer_, &Printer::failed, this,
            [this](const QString& message) { ShowError(message, isVisible() ? this : nullptr); });
}

// The two buttons share a column of pixels: the focused one is drawn above
// the other, so that its border and focus frame show whole; the one beneath
// then draws its frame out under it (JoinedButton).
bool PinoutWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        static_cast<QWidget*>(watched)->raise();
        ui.closeButton->update();
        ui.printButton->update();
    }
    return ProgramWindow::eventFilter(watched, event);
}

void PinoutWindow::print() {
    printer_.print(grab(clientArea()).toImage(), logicalDpiX(), logicalDpiY());
}
