// Ledovar: the series resistor for an LED.
#include <QApplication>

#include "Shell.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    InitializeApplication(application);

    // The calculator window comes first and is the main window: closing it
    // ends the program whatever else is open.
    Form1 = new TForm1;
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form4 = new TForm4;
    QObject::connect(Form1, &QDialog::finished, &application, &QApplication::quit);

    Form1->show();
    const int status = application.exec();
    delete Form4;
    delete Form3;
    delete Form2;
    delete Form1;
    return status;
}
