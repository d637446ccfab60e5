// The pinout window: the LED picture, shown beside the calculator and
// printable.  Closing only hides it.
#pragma once

#include "ProgramWindow.h"
#include "ui_PinoutWindow.h"

class PinoutWindow : public ProgramWindow {
    Q_OBJECT

public:
    explicit PinoutWindow(QWidget* owner = nullptr);

public slots:
    void print();

private:
    Ui::PinoutWindow ui;
};
