// The keys of the program's windows: Enter and Esc.
#pragma once

#include <QObject>

class QAbstractButton;
class QWidget;
class TitleBar;

// Enter presses the focused button, or the default button when no button
// has the focus; Esc presses the cancel button and does nothing when there
// is none (never the dialog's own reject()).  Where the window draws its own
// title bar, the keys a window manager binds go to that bar.
class DialogKeys : public QObject {
public:
    // Watches `window` and every control it holds at the time of the call.
    DialogKeys(QWidget* window, TitleBar* titleBar);

    void setCancelButton(QAbstractButton* button) { cancelButton_ = button; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pressDefaultOrFocusedButton();

    QWidget* window_;
    TitleBar* titleBar_;
    QAbstractButton* cancelButton_ = nullptr;
};
