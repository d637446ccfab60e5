// A long session, run by hand: 10,000 calculations through the calculator
// window, 1,000 error boxes, and every window opened and closed 1,000 times.
// Prints the resident memory after one round of each (the start) and at the
// end; a leak shows as growth between the two.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "Forms.h"

namespace {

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
    const auto [peak, current] = residentMemory();
    std::printf("%-6s after %5d rounds: peak RSS %6.2f MiB, RSS %6.2f MiB\n", when, rounds, peak,
                current);
}

// One round of everything, scaled: `calculations` requests through the
// window, one error box, and every window opened and closed once.
void round(int index, int calculations) {
    const QList<QAbstractButton*> batteries = Form1->BatteryOptions->buttons();
    const QList<QAbstractButton*> currents = Form1->CurrentOptions->buttons();
    const QList<QAbstractButton*> colours = Form1->ColorOptions->buttons();
    for (int i = 0; i < calculations; ++i) {
        const int n = index * calculations + i;
        batteries[n % batteries.size()]->setChecked(true);
        currents[n / batteries.size() % currents.size()]->setChecked(true);
        colours[n % colours.size()]->setChecked(true);
        Form1->Edit1->setText(QString::number(1000 + n % 9000));
        Form1->Edit2->setText(QString::number(1 + n % 50));
        Form1->BitBtn1->click();
    }
    Form1->BatteryOptions->button(bcCustom)->setChecked(true);
    Form1->Edit1->setText(QStringLiteral("chyba %1").arg(index));
    Form1->BitBtn1->click();  // the error box
    Form1->BitBtn2->click();  // the pinout window, then its OK
    Form2->BitBtn2->click();
    Form1->BitBtn3->click();  // help
    Form1->BitBtn4->click();  // about
    Form1->BitBtn5->click();  // the quit question, answered No
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InitializeApplication(application);
    CreateForms();
    Form1->show();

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
    DestroyForms();
    return 0;
}
