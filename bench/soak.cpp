// A long session, run by hand: 10,000 calculations through the calculator
// window, 1,000 error boxes, and every window opened and closed 1,000 times.
// Prints the resident memory after one round of each (the start) and at the
// end; a leak shows as growth between the two.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "Application.h"
#include "Controls.h"
#include "printing/Printer.h"
#include "ui/CalculatorWindow.h"
#include "ui/ErrorBox.h"
#include "ui/PinoutWindow.h"

using namespace ledovar;

namespace {

CalculatorWindow* calculator = nullptr;

// VmHWM (peak) and VmRSS (current), in MiB.
std::pair<double, double> residentMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    double peak = 0, current = 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const double mib = line.simplified().split(' ').value(1).toDouble() / 1024;
        if (line.startsWith("VmHWM:")) peak = mib;
        if (line.startsWith("VmRSS:")) current = mib;
    }
    return {peak, current};
}

void report(const char* when, int rounds) {
    // A closed message box stays a second before it is deleted (a screen
    // reader's bridge may still hand it a key): let those go first, so that
    // what is measured is what the session keeps.
    QEventLoop settle;
    QTimer::singleShot(1500, &settle, &QEventLoop::quit);
    settle.exec();
    const auto [peak, current] = residentMemory();
    std::printf("%-6s after %5d rounds: peak RSS %6.2f MiB, RSS %6.2f MiB\n", when, rounds, peak,
                current);
}

// One round of everything, scaled: `calculations` requests through the
// window, one error box, and every window opened and closed once.
void round(int index, int calculations) {
    const QList<QAbstractButton*> batteries =
        control<QButtonGroup>(calculator, "batteryOptions")->buttons();
    const QList<QAbstractButton*> currents =
        control<QButtonGroup>(calculator, "currentOptions")->buttons();
    const QList<QAbstractButton*> colours =
        control<QButtonGroup>(calculator, "colorOptions")->buttons();
    for (int i = 0; i < calculations; ++i) {
        const int n = index * calculations + i;
        batteries[n % batteries.size()]->setChecked(true);
        currents[n / batteries.size() % currents.size()]->setChecked(true);
        colours[n % colours.size()]->setChecked(true);
        edit(calculator, "customVoltageEdit")->setText(QString::number(1000 + n % 9000));
        edit(calculator, "customCurrentEdit")->setText(QString::number(1 + n % 50));
        button(calculator, "okButton")->click();
    }
    control<QButtonGroup>(calculator, "batteryOptions")->button(bcCustom)->setChecked(true);
    edit(calculator, "customVoltageEdit")->setText(QStringLiteral("chyba %1").arg(index));
    button(calculator, "okButton")->click();      // the error box
    button(calculator, "pinoutButton")->click();  // the pinout window, then its OK
    button(calculator->pinoutWindow(), "closeButton")->click();
    button(calculator, "helpButton")->click();   // help
    button(calculator, "aboutButton")->click();  // about
    button(calculator, "quitButton")->click();   // the quit question, answered No
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SetUpApplication(application);
    Printer printer;  // never asked to print here
    CalculatorWindow window(printer);
    calculator = &window;
    calculator->show();

    // Every modal window is closed as soon as it is up: the error box and the
    // quit question by their Esc answer (OK, No), help and about by closing.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(0);

    constexpr int kRounds = 1000;
    constexpr int kCalculationsPerRound = 10;
    round(0, kCalculationsPerRound);
    report("start", 1);
    for (int index = 1; index < kRounds; ++index) {
        round(index, kCalculationsPerRound);
        if ((index + 1) % 250 == 0) report("", index + 1);
    }
    report("end", kRounds);
    std::printf("%d calculations, %d error boxes, every window opened and closed %d times\n",
                kRounds * kCalculationsPerRound, kRounds, kRounds);
    return 0;
}
