// Ledovar: the series resistor for an LED.
#include <QApplication>

#include "Application.h"
#include "CalculatorWindow.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    SetUpApplication(application);

    CalculatorWindow calculator;
    // Closing the calculator window, the main window, ends the program
    // whatever else is open.
    QObject::connect(&calculator, &QDialog::finished, &application, &QApplication::quit);
    calculator.show();
    return application.exec();
}
