#include "MessageBox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

#include "look/Accessibility.h"
#include "look/DesignedFont.h"
#include "look/Placement.h"
#include "platform/TitleBar.h"

namespace {

// How long a closed message box stays before it is deleted: far longer than
// a screen reader's bridge holds a key (Qt 6.4 waits up to 100 ms for the
// screen reader's answer).
constexpr int kClosedBoxLifetimeMs = 1000;

}  // namespace

// With a screen reader running, Qt 6.4's accessibility bridge holds each key
// until the screen reader has seen it, then hands it to the window that had
// the focus when it was pressed; a key whose window is gone by then is never
// freed.  The release of the Enter that closed a box comes back after the
// box has closed, so the box stays a while before it is deleted.
int ExecMessageBox(QMessageBox* box) {
    // The program icon, rather than that of the window it belongs to.
    box->setWindowIcon(QGuiApplication::windowIcon());
    // The windows' font: Qt would give a message box the system's own.
    box->setFont(DesignedFont());
    // Qt 6.4's title bar would offer maximise, which kills the program as
    // soon as a message box is asked to follow it.
    if (TitleBar::wanted()) TitleBar::addAboveLayout(box);
    // Over the calculator, whichever window it is attached to.
    KeepCentred(box, Centring::OverMainWindow);
    AnnounceWhenOpened(box);
    const int answer = box->exec();
    QTimer::singleShot(kClosedBoxLifetimeMs, box, &QObject::deleteLater);
    return answer;
}
