// The about window.  Its OK button accepts it, which closes it.
#pragma once

#include "ProgramWindow.h"
#include "ui_AboutWindow.h"

class AboutWindow : public ProgramWindow {
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* owner = nullptr);

private:
    Ui::AboutWindow ui;
};
