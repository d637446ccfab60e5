// Ledovar: the series resistor for an LED.
#include <QApplication>

#include "CommandLine.h"
#include "Forms.h"
#include "Shell.h"

int main(int argc, char** argv) {
    if (const auto status = HandleCommandLine(argc, argv)) return *status;
    QApplication application(argc, argv);
    InitializeApplication(application);

    CreateForms();
    // Closing the calculator window, the main window, ends the program
    // whatever else is open.
    QObject::connect(Form1, &QDialog::finished, &application, &QApplication::quit);

    Form1->show();
    const int status = application.exec();
    DestroyForms();
    return status;
}
