// What the four windows share: the application set-up, the error box and the
// base window class with its keyboard roles.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "Exceptions.h"

class QAbstractButton;
class QApplication;

// Title, icon, fonts and tooltip timing; call once before creating windows.
void InitializeApplication(QApplication& application);

// The error box text: the message, with "." appended when its last character
// sorts after "." (a letter or a digit, not a closing apostrophe).  Very long
// messages keep their beginning and end around an ellipsis so the box fits
// on the screen.
QString ErrorBoxText(const std::string& message);

// Shows an error that escaped a click handler, modally, over all windows and
// attached to the window whose handler failed, so that a window manager or a
// compositor keeps it above that window.
void ShowError(const Exception& error, QWidget* window);

// Runs a click handler of this window and reports whatever Exception escapes
// it: no error may travel on through the toolkit's event dispatch.
void RunHandler(QWidget* window, const std::function<void()>& handler);

// Base of the program's windows.  Enter presses the focused button, or the
// default button when no button has the focus; Esc presses the cancel button
// and does nothing when there is none.  A window given an owner is attached to
// it: a window manager keeps it above its owner and minimises them together,
// and a modal one cannot be hidden behind the owner it blocks.
class TForm : public QDialog {
public:
    enum TBorderStyle { bsSingle, bsDialog };  // main window frame, dialog frame
    enum TPosition { poDesigned, poScreenCenter };

    TForm(TBorderStyle borderStyle, TPosition position, QWidget* owner = nullptr);

protected:
    void setCancelButton(QAbstractButton* button) { cancelButton_ = button; }

    template <typename Form>
    void connectClick(QAbstractButton* button, void (Form::*handler)());

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void connectClicked(QAbstractButton* button, std::function<void()> handler);

    TPosition position_;
    bool shownBefore_ = false;
    QAbstractButton* cancelButton_ = nullptr;
};

template <typename Form>
void TForm::connectClick(QAbstractButton* button, void (Form::*handler)()) {
    Form* form = static_cast<Form*>(this);
    connectClicked(button, [form, handler] { (form->*handler)(); });
}
