#include "ScreenFillingStates.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

constexpr Qt::WindowStates kScreenFillingStates = Qt::WindowMaximized | Qt::WindowFullScreen;

}  // namespace

ScreenFillingStates::ScreenFillingStates(QWidget* window)
    : QObject(window), window_(window), designedSize_(window->size()) {
    connect(window->windowHandle(), &QWindow::windowStateChanged, this,
            [this](Qt::WindowState state) {
                if (state & kScreenFillingStates)
                    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            });
    window->installEventFilter(this);
}

bool ScreenFillingStates::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    if (event->type() == QEvent::WindowStateChange && event->spontaneous())
        leaveScreenFillingState();
    // The first size a normal window is given again ends its time of
    // following the compositor: it takes back its designed, fixed size.
    if (event->type() == QEvent::Resize && !(window_->windowState() & kScreenFillingStates) &&
        window_->maximumSize() != designedSize_)
        window_->setFixedSize(designedSize_);
    return false;
}

// Called each time the compositor has applied a state: a maximised or full
// screen window asks to be a normal one again.  The request waits until the
// window has been drawn at the size it was given: a compositor compares the
// next state with the one last drawn, and would otherwise not answer at all.
void ScreenFillingStates::leaveScreenFillingState() {
    if (!(window_->windowState() & kScreenFillingStates)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (window_->windowState() & kScreenFillingStates)
                window_->setWindowState(window_->windowState() & ~kScreenFillingStates);
        },
        Qt::QueuedConnection);
}
