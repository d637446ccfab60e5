// The pinout window: the LED picture, shown beside the calculator and
// printable.  Closing only hides it.
#pragma once

#include <optional>

#include "ProgramWindow.h"
#include "ui_PinoutWindow.h"

class Printer;
struct Destination;

class PinoutWindow : public ProgramWindow {
    Q_OBJECT

public:
    // Prints with `printer` and shows its failures in the error box.
    PinoutWindow(Printer& printer, QWidget* owner = nullptr);

public slots:
    void print();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The file a printer that writes files is to write, from a save dialog
    // over this window; none when the user cancels.
    std::optional<QString> askOutputFile(const Destination& destination);

    Ui::PinoutWindow ui;
    Printer& printer_;
};
