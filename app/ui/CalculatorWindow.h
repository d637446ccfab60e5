// The calculator window, the program's main window.  It builds the pinout,
// help and about windows the first time the user asks for them.
#pragma once

#include "ProgramWindow.h"
#include "ResistorCalculation.h"
#include "ui_CalculatorWindow.h"

class AboutWindow;
class HelpWindow;
class PinoutWindow;
class Printer;

class CalculatorWindow : public ProgramWindow {
    Q_OBJECT

public:
    // The pinout window prints with `printer`, which outlives the windows.
    explicit CalculatorWindow(Printer& printer);

    // The request the checked options and the custom fields describe.
    ledovar::TResistorInput resistorInput() const;

    // The windows this one opens, built on first use and kept, hidden, when
    // they close.
    PinoutWindow* pinoutWindow();
    HelpWindow* helpWindow();
    AboutWindow* aboutWindow();

public slots:
    void calculate();
    void showPinout();
    void showHelp();
    void showAbout();
    void confirmQuit();

private:
    Ui::CalculatorWindow ui;
    Printer& printer_;
    PinoutWindow* pinoutWindow_ = nullptr;
    HelpWindow* helpWindow_ = nullptr;
    AboutWindow* aboutWindow_ = nullptr;
};
