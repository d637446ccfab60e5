#include "Unit2.h"

#include <QIcon>

#include "Printer.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* owner) : TForm(bsDialog, poDesigned, owner) {
    setupUi(this);  // its place too: the form's "pos" (uic leaves out a form's x and y)
    // Designer's picture is the 1x file; the icon loader also finds the @2x
    // one that a HiDPI screen needs.
    Image1->setPixmap(
        QIcon(QStringLiteral(":/led-pinout.png")).pixmap(Image1->size(), devicePixelRatio()));
    // A screen reader reads a window's description when the window opens:
    // here, what the picture shows.
    setAccessibleDescription(Image1->accessibleName());
    connectClick(BitBtn2, &TForm2::SpeedButton1Click);
    connectClick(BitBtn1, &TForm2::BitBtn1Click);
}

void TForm2::SpeedButton1Click() {
    close();
}

void TForm2::BitBtn1Click() {
    if (printer_) printer_->print(grab().toImage(), logicalDpiX(), logicalDpiY());
}

void TForm2::setPrinter(Printer& printer) {
    if (printer_) printer_->disconnect(this);
    printer_ = &printer;
    connect(printer_, &Printer::failed, this,
            [this](const QString& message) { ShowError(EPrinter(message.toStdString()), this); });
}
