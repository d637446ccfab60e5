#include "PinoutWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include "ErrorBox.h"
#include "printing/Printer.h"

PinoutWindow::PinoutWindow(Printer& printer, QWidget* owner)
    : ProgramWindow(Frame::Dialog, Placement::AsDesigned, owner), printer_(printer) {
    ui.setupUi(this);  // its place too: the form's "pos" (uic leaves out a form's x and y)
    // A screen reader reads a window's description when the window opens:
    // here, what the picture shows.
    setAccessibleDescription(ui.picture->accessibleName());
    connect(ui.printButton, &QPushButton::clicked, this, &PinoutWindow::print);
    // A job fails when the server answers, perhaps after this window was
    // closed: the error then goes to the window the user is in.
    connect(&printer_, &Printer::failed, this,
            [this](const QString& message) { ShowError(message, isVisible() ? this : nullptr); });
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
