// What the program's windows share: their keys, their font and colours,
// where they open and what they are attached to.
#pragma once

#include <QDialog>

#include "look/DesignedColors.h"

class DialogKeys;
class QAbstractButton;
class TitleBar;

// Base of the program's windows.  Enter presses the focused button, or the
// default button when no button has the focus; Esc presses the cancel button
// and does nothing when there is none.  The windows keep their designed font
// whatever the desktop sets, and their designed text colours as long as they
// stay readable on the desktop's palette.  Where nobody else draws a title
// bar that fits them, they draw their own above their designed client area
// (TitleBar).  A window given an owner is attached to it: a window manager
// keeps it above its owner and minimises them together, and a modal one
// cannot be hidden behind the owner it blocks.
class ProgramWindow : public QDialog {
    Q_OBJECT

public:
    // A main window's frame (minimise and close), or a dialog's (close only).
    enum class Frame { Main, Dialog };
    // Where the window opens the first time: where its design puts it, or in
    // the middle of its main window's screen (see Centring::OnMainScreen).
    enum class Placement { AsDesigned, Centred };

    ProgramWindow(Frame frame, Placement placement, QWidget* owner = nullptr);

    // The window's designed area: all of it but the title bar it may draw.
    QRect clientArea() const;

    void setVisible(bool visible) override;

protected:
    void setCancelButton(QAbstractButton* button);

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TitleBar* titleBar_ = nullptr;
    DialogKeys* keys_ = nullptr;  // from the window's polish on
    QAbstractButton* cancelButton_ = nullptr;
    bool shownBefore_ = false;
    DesignedColors designedColors_;
};
