// The help window.
#pragma once

#include "Shell.h"
#include "ui_Unit3.h"

// Shows the help form; BitBtn1Click closes it, wired in the constructor.
class TForm3 : public TForm, public Ui::TForm3 {
public:
    explicit TForm3(QWidget* owner = nullptr);

    void BitBtn1Click();
};

extern TForm3* Form3;
