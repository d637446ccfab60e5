// What the four windows share: the application set-up, the error box and the
// base window class with its keyboard roles.
#pragma once

#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "Exceptions.h"

class QAbstractButton;
class QApplication;

// Title, icon, fonts and tooltip timing; call once before creating windows.
void InitializeApplication(QApplication& application);

// The program icon in every size a window manager or a launcher asks for.
QIcon ProgramIcon();

// WCAG 2 contrast ratio of two opaque colours, 1 to 21.
double ContrastRatio(const QColor& first, const QColor& second);

// The error box text: the message, with "." appended when its last character
// sorts after "." (a letter or a digit, not a closing apostrophe).  Very long
// messages keep their beginning and end around an ellipsis so the box fits
// on the screen.  A quoted right-to-left text is isolated from the sentence.
QString ErrorBoxText(const std::string& message);

// Shows an error that escaped a click handler, modally, over all windows and
// attached to the given window, the one whose handler failed, so that a window
// manager or a compositor keeps it above that window; with none given, to the
// open modal window, else the active window, else the main window.  The
// program's own errors show their message, any other its what() (out of
// memory, say).
void ShowError(const std::exception& error, QWidget* window = nullptr);

// Runs a click handler (of this window, if it is one) and reports whatever
// std::exception escapes it: no error may travel on through the toolkit's
// event dispatch.
void RunHandler(const std::function<void()>& handler, QWidget* window = nullptr);

// Base of the program's windows.  Enter presses the focused button, or the
// default button when no button has the focus; Esc presses the cancel button
// and does nothing when there is none.  The windows keep their designed font
// whatever the desktop sets, and their designed text colours as long as they
// stay readable on the desktop's palette.  A window given an owner is
// attached to it: a window manager keeps it above its owner and minimises
// them together, and a modal one cannot be hidden behind the owner it blocks.
class TForm : public QDialog {
public:
    enum TBorderStyle { bsSingle, bsDialog };  // main window frame, dialog frame
    enum TPosition { poDesigned, poScreenCenter };

    TForm(TBorderStyle borderStyle, TPosition position, QWidget* owner = nullptr);

protected:
    void setCancelButton(QAbstractButton* button) { cancelButton_ = button; }

    template <typename Form>
    void connectClick(QAbstractButton* button, void (Form::*handler)());

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A text colour the window's design sets on one of its controls.
    struct TDesignedColor {
        QPointer<QWidget> widget;
        QPalette::ColorGroup group;
        QColor color;
    };

    void connectClicked(QAbstractButton* button, std::function<void()> handler);
    void pressDefaultOrFocusedButton();
    void keepDesignedColorsReadable();

    TPosition position_;
    bool shownBefore_ = false;
    QAbstractButton* cancelButton_ = nullptr;
    std::vector<TDesignedColor> designedColors_;
    bool designedColorsKnown_ = false;
};

template <typename Form>
void TForm::connectClick(QAbstractButton* button, void (Form::*handler)()) {
    Form* form = static_cast<Form*>(this);
    connectClicked(button, [form, handler] { (form->*handler)(); });
}
