#include "ProgramWindow.h"

#include <QGuiApplication>
#include <QWindow>

#include "look/DesignedFont.h"
#include "look/DialogKeys.h"
#include "look/Placement.h"
#include "look/Tooltips.h"
#include "platform/Platform.h"
#include "platform/ScreenFillingStates.h"
#include "platform/TitleBar.h"

namespace {

constexpr Qt::WindowFlags kMainFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                       Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags kDialogFrame = Qt::Dialog | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowCloseButtonHint;

}  // namespace

ProgramWindow::ProgramWindow(Frame frame, Placement placement, QWidget* owner)
    : QDialog(owner, frame == Frame::Main ? kMainFrame : kDialogFrame) {
    // A desktop theme may replace the application's font at any time (qt6ct
    // does after start-up); the windows are laid out for their own.
    setFont(DesignedFont());
    if (placement == Placement::Centred) KeepCentred(this, Centring::OnMainScreen);
    // The program icon, rather than that of the window it belongs to.
    setWindowIcon(QGuiApplication::windowIcon());
    if (TitleBar::wanted())
        titleBar_ = new TitleBar(
            this, frame == Frame::Main ? TitleBar::Kind::Main : TitleBar::Kind::Dialog);
}

QRect ProgramWindow::clientArea() const {
    return titleBar_ ? rect().marginsRemoved(titleBar_->margins()) : rect();
}

// A main window's native window is made as the system wants it made
// (MainWindowCreationType), then the window is a Qt::Window again before it
// is shown, so that Qt's options for the first window (-qwindowtitle,
// -qwindowgeometry) still reach it.
void ProgramWindow::setVisible(bool visible) {
    const Qt::WindowFlags flags = windowFlags();
    const Qt::WindowType madeAs = MainWindowCreationType();
    if (visible && !testAttribute(Qt::WA_WState_Created) && windowType() == Qt::Window &&
        madeAs != Qt::Window) {
        overrideWindowFlags((flags & ~Qt::WindowType_Mask) | madeAs);
        create();
        overrideWindowFlags(flags);
        windowHandle()->setFlags(flags);
    }
    QDialog::setVisible(visible);
}

void ProgramWindow::setCancelButton(QAbstractButton* button) {
    cancelButton_ = button;
    if (keys_) keys_->setCancelButton(button);
}

// By the time a window is polished, its form has made all its controls.
bool ProgramWindow::event(QEvent* event) {
    if (event->type() == QEvent::Polish) {
        if (titleBar_) titleBar_->makeRoom();
        designedColors_.keepReadable(this);
        if (!keys_) {
            keys_ = new DialogKeys(this, titleBar_);
            keys_->setCancelButton(cancelButton_);
        }
        SetTooltipDurations(this);
    }
    return QDialog::event(event);
}

void ProgramWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) designedColors_.keepReadable(this);
    QDialog::changeEvent(event);
}

void ProgramWindow::showEvent(QShowEvent* event) {
    if (!shownBefore_) {
        if (minimumSize() == maximumSize() &&
            QGuiApplication::platformName() == QLatin1String("wayland"))
            new ScreenFillingStates(this);
        // A main window's own icon is for its title bar only.
        if ((windowFlags() & Qt::WindowType_Mask) == Qt::Window)
            SetTaskbarIcon(this, QGuiApplication::windowIcon());
    }
    shownBefore_ = true;
    QDialog::showEvent(event);
}
