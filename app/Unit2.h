// The pinout window: the LED picture, shown beside the calculator and
// printable.  Closing only hides it.
#pragma once

#include "Shell.h"
#include "ui_Unit2.h"

class Printer;

class TForm2 : public TForm, public Ui::TForm2 {
public:
    explicit TForm2(QWidget* owner = nullptr);

    void SpeedButton1Click();
    void BitBtn1Click();

    // Prints with `printer` (which outlives the window) and shows its
    // failures in the error box.
    void setPrinter(Printer& printer);

private:
    Printer* printer_ = nullptr;
};

extern TForm2* Form2;
