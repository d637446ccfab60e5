// Ledovar: the series resistor for an LED.
#include <QApplication>

#include "Forms.h"
#include "Shell.h"

int main(int argc, char** argv) {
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
