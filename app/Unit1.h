// The calculator window, the program's main window.
#pragma once

#include "ResistorCalculation.h"
#include "Shell.h"
#include "ui_Unit1.h"

class TForm1 : public TForm, public Ui::TForm1 {
public:
    TForm1();

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();

    // The request the checked options and the custom fields describe.
    TResistorInput resistorInput() const;
};

extern TForm1* Form1;
