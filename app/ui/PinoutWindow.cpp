#include "PinoutWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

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
    printer_.print(grab(clientArea()).toImage(), logicalDpiX(), logicalDpiY(),
                   [this](const Destination& destination) { return askOutputFile(destination); });
}

std::optional<QString> PinoutWindow::askOutputFile(const Destination& destination) {
    QFileDialog dialog(this, QStringLiteral("Uložit tisk jako"));
    dialog.setObjectName(QStringLiteral("outputFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QString name = windowTitle();
    if (!destination.fileSuffix.isEmpty()) {
        dialog.setDefaultSuffix(destination.fileSuffix);
        dialog.setNameFilter(QStringLiteral("%1 (*.%2)")
                                 .arg(destination.fileSuffix.toUpper(), destination.fileSuffix));
        name += u'.' + destination.fileSuffix;
    }
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}
