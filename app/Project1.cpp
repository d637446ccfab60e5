// Ledovar: the series resistor for an LED.
#include <QApplication>
#include <cstdio>

#include "Forms.h"
#include "Printer.h"
#include "Shell.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    InitializeApplication(application);

    // Made before the windows and left after them: a job the user asked for
    // still reaches the printer when the program ends.
    Printer printer;
    CreateForms();
    Form2->setPrinter(printer);
    // Closing the calculator window, the main window, ends the program
    // whatever else is open.
    QObject::connect(Form1, &QDialog::finished, &application, &QApplication::quit);

    Form1->show();
    const int status = application.exec();
    DestroyForms();
    // With the windows gone, a failure of the job still being sent has no
    // error box to go to.
    QObject::connect(&printer, &Printer::failed, [](const QString& message) {
        std::fprintf(stderr, "ledovar: %s\n", ErrorBoxText(message.toStdString()).toUtf8().constData());
    });
    printer.finish();
    return status;
}
