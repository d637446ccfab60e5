// The help window.  Its OK button closes it.
#pragma once

#include "ProgramWindow.h"
#include "ui_HelpWindow.h"

class HelpWindow : public ProgramWindow {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* owner = nullptr);

private:
    Ui::HelpWindow ui;
};
