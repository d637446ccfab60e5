// A fixed-size window under a compositor that may maximise it anyway.
#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// On Wayland a compositor may maximise any window: its own key bindings and
// menus, or Qt 6.4's title bar, which offers maximise on every window
// whatever its flags.  A window the compositor has maximised must take
// exactly the size it was given (else the compositor ends the connection),
// so the fixed-size window lets its size go the moment maximise or full
// screen is asked for, asks to be a normal window again, and then takes its
// designed size back.
class ScreenFillingStates : public QObject {
public:
    // Call once the window has its native window, at its designed size.
    explicit ScreenFillingStates(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void leaveScreenFillingState();

    QWidget* window_;
    const QSize designedSize_;
};
