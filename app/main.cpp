// Ledovar: the series resistor for an LED.
#include <QApplication>
#include <cstdio>

#include "Application.h"
#include "CommandLine.h"
#include "DisplayFailure.h"
#include "platform/Platform.h"
#include "printing/Printer.h"
#include "ui/CalculatorWindow.h"
#include "ui/ErrorBox.h"

int main(int argc, char** argv) {
    ConnectStandardOutput();
    const CommandLine commandLine = HandleCommandLine(argc, argv);
    if (commandLine.exitStatus) return *commandLine.exitStatus;
    ExplainDisplayFailure(commandLine);
    ChooseDisplayScaling();
    QApplication application(argc, argv);
    SetUpApplication(application);

    // Made before the windows and left after them: a job the user asked for
    // still reaches the printer when the program ends.
    Printer printer;
    int status = 0;
    {
        CalculatorWindow calculator(printer);
        calculator.show();
        status = application.exec();
    }
    // With the windows gone, a failure of the job still being sent has no
    // error box to go to.
    QObject::connect(&printer, &Printer::failed, [](const QString& message) {
        std::fprintf(stderr, "ledovar: %s\n", qUtf8Printable(ErrorBoxText(message)));
    });
    printer.finish();
    EndBeforeTeardown(status);
    return status;
}
