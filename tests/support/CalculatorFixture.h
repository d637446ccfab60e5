// What the widget tests share: the program's application settings, the
// locale the run was started in, and a calculator window shown afresh for
// each test as the program shows it at start.
#pragma once

#include <QObject>
#include <QString>

#include "printing/Printer.h"
#include "ui/AboutWindow.h"
#include "ui/CalculatorWindow.h"
#include "ui/HelpWindow.h"
#include "ui/PinoutWindow.h"

// Sets the application up as the program does.  Empty when the locale the
// run names in LEDOVAR_EXPECT_LOCALE is in effect, else what is: setlocale
// falls back to "C" without a word when the locale is not installed.
QString setUpWidgetTests();

// The calculator of the test running, and the windows it owns.
inline CalculatorWindow* calculator = nullptr;
inline PinoutWindow* pinoutWindow() {
    return calculator->pinoutWindow();
}
inline HelpWindow* helpWindow() {
    return calculator->helpWindow();
}
inline AboutWindow* aboutWindow() {
    return calculator->aboutWindow();
}

// OK pressed on the options checked at start.
inline const QString kDefaultsSentence = QStringLiteral("Odpor rezistoru je -15.00 Ohmů.");

// The base of the test classes that drive the calculator: before each test
// function a new calculator, shown and active; deleted after it.
class CalculatorFixture : public QObject {
    Q_OBJECT

protected slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    Printer printer_;  // never asked to print here
};
