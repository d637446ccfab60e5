#include "Unit2.h"

#include "Printer.h"

TForm2* Form2 = nullptr;

TForm2::TForm2() : TForm(bsDialog, poDesigned) {
    setupUi(this);  // its place too: the form's "pos" (uic leaves out a form's x and y)
    connectClick(BitBtn2, &TForm2::SpeedButton1Click);
    connectClick(BitBtn1, &TForm2::BitBtn1Click);
}

void TForm2::SpeedButton1Click() {
    close();
}

void TForm2::BitBtn1Click() {
    PrintImage(grab(), logicalDpiX(), logicalDpiY());
}
