/*
 * Builds a dialog from its Designer form, connecting no click handlers.
 */
#include "Unit4.h"

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* owner) : TForm(bsDialog, poScreenCenter, owner) {
    setupUi(this);
}
