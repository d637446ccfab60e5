// The pinout window: the LED picture, shown beside the calculator and
// printable.  Closing only hides it.
#pragma once

#include "ProgramWindow.h"
#include "ui_PinoutWindow.h"

class Printer;

class PinoutWindow : public ProgramWindow {
    Q_OBJECT

public:
    // Prints with `printer` and shows its failures in the error box.
    PinoutWindow(Printer& printer, QWidget* owner = nullptr);

public slots:
    void print();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::PinoutWindow ui;
    Printer& printer_;
};
