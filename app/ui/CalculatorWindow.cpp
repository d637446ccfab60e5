#include "CalculatorWindow.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QMessageBox>

#include "AboutWindow.h"
#include "ErrorBox.h"
#include "HelpWindow.h"
#include "MessageBox.h"
#include "OptionButton.h"
#include "PinoutWindow.h"
#include "SingleLineValidator.h"
#include "look/Accessibility.h"
#include "look/Pictures.h"

CalculatorWindow::CalculatorWindow(Printer& printer)
    : ProgramWindow(Frame::Main, Placement::Centred), printer_(printer) {
    ui.setupUi(this);
    // The title bar shows the window's own icon; the taskbar and the
    // desktop's menus show the program's.
    setWindowIcon(QPixmap::fromImage(ReadPng(QStringLiteral(":/window-icon.png"))));
    // The result line's font is 19 pixels high; Designer files give fonts in
    // whole points only.
    QFont resultFont = ui.resultLine->font();
    resultFont.setPixelSize(19);
    ui.resultLine->setFont(resultFont);
    // Each option's id in its group is the choice the form names for it.
    for (QButtonGroup* options : {ui.batteryOptions, ui.currentOptions, ui.colorOptions})
        for (QAbstractButton* option : options->buttons())
            options->setId(option, qobject_cast<OptionButton*>(option)->choice());
    for (QLineEdit* field : {ui.customVoltageEdit, ui.customCurrentEdit})
        field->setValidator(new SingleLineValidator(field));
    // A new sentence is spoken, wherever the focus is: it is the answer.
    MakeAnnouncing(ui.resultLine);
    setCancelButton(ui.quitButton);
    connect(ui.okButton, &QPushButton::clicked, this, &CalculatorWindow::calculate);
    connect(ui.pinoutButton, &QPushButton::clicked, this, &CalculatorWindow::showPinout);
    connect(ui.helpButton, &QPushButton::clicked, this, &CalculatorWindow::showHelp);
    connect(ui.aboutButton, &QPushButton::clicked, this, &CalculatorWindow::showAbout);
    connect(ui.quitButton, &QPushButton::clicked, this, &CalculatorWindow::confirmQuit);
    // Closing this window, the main one, ends the program whatever else is
    // open, not by Qt's rule for the last window closed, which leaves out
    // windows that have an owner and can be turned off.
    connect(this, &QDialog::finished, qApp, &QCoreApplication::quit);
}

ledovar::TResistorInput CalculatorWindow::resistorInput() const {
    ledovar::TResistorInput input;
    input.Battery = static_cast<ledovar::TBatteryChoice>(ui.batteryOptions->checkedId());
    input.VoltageText = ui.customVoltageEdit->text().toStdString();
    input.Current = static_cast<ledovar::TCurrentChoice>(ui.currentOptions->checkedId());
    input.CurrentText = ui.customCurrentEdit->text().toStdString();
    input.Color = static_cast<ledovar::TLedColor>(ui.colorOptions->checkedId());
    return input;
}

// The other windows belong to this one, which they stay above.
PinoutWindow* CalculatorWindow::pinoutWindow() {
    if (!pinoutWindow_) pinoutWindow_ = new PinoutWindow(printer_, this);
    return pinoutWindow_;
}

HelpWindow* CalculatorWindow::helpWindow() {
    if (!helpWindow_) helpWindow_ = new HelpWindow(this);
    return helpWindow_;
}

AboutWindow* CalculatorWindow::aboutWindow() {
    if (!aboutWindow_) aboutWindow_ = new AboutWindow(this);
    return aboutWindow_;
}

void CalculatorWindow::calculate() {
    // A bad custom value leaves the previous sentence in place.  The one
    // place a failed calculation becomes a message: the calculation's own
    // errors give the whole message (even a NUL byte typed into it), any
    // other (out of memory) its what().
    try {
        ui.resultLine->setText(QString::fromStdString(ledovar::CalculateResistor(resistorInput())));
    } catch (const ledovar::Exception& error) {
        ShowError(QString::fromStdString(error.Message()), this);
        return;
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()), this);
        return;
    }
    Announce(ui.resultLine);
}

void CalculatorWindow::showPinout() {
    PinoutWindow* window = pinoutWindow();
    window->show();
    window->raise();
    window->activateWindow();
}

void CalculatorWindow::showHelp() {
    helpWindow()->exec();
}

void CalculatorWindow::showAbout() {
    aboutWindow()->exec();
}

void CalculatorWindow::confirmQuit() {
    auto* question = new QMessageBox(QMessageBox::Warning, QStringLiteral("Warning"),
                                     QStringLiteral("Opravdu chcete ukončit program ?"),
                                     QMessageBox::Yes | QMessageBox::No, this);
    question->setDefaultButton(QMessageBox::Yes);
    question->setEscapeButton(QMessageBox::No);
    if (ExecMessageBox(question) == QMessageBox::Yes) close();
}
