// The about window.  Its OK button closes it through its modal result alone.
#pragma once

#include "Shell.h"
#include "ui_Unit4.h"

class TForm4 : public TForm, public Ui::TForm4 {
public:
    explicit TForm4(QWidget* owner = nullptr);
};

extern TForm4* Form4;
