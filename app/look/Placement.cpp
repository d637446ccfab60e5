#include "Placement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "platform/Platform.h"

namespace {

bool CompositorPlacesWindows() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The window's own frame once the window manager has made it, else the
// frame of another of the program's windows already framed (a window
// manager frames them alike), else none.
QMargins FrameMargins(const QWidget* window) {
    if (const QWindow* handle = window->windowHandle(); handle && handle->isExposed())
        return VisibleFrameMargins(handle);
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || !other->windowHandle()) continue;
        const QMargins margins = VisibleFrameMargins(other->windowHandle());
        if (!margins.isNull()) return margins;
    }
    return {};
}

QRect AvailableArea(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

// `designed`: where the frame's top-left belongs, instead of centred.
void Place(QWidget* window, Centring centring, const QMargins& frame,
           std::optional<QPoint> designed = {}) {
    const QWidget* main = MainWindowOf(window);
    const QRect area = AvailableArea(main);
    const QSize size = window->size().grownBy(frame);
    QPoint topLeft;
    if (designed) {
        topLeft = *designed;
    } else if (centring == Centring::OnMainScreen) {
        topLeft = CentredFrameTopLeft(size, area);
    } else {
        // Moved, as little as it takes, onto the screen where it fits.
        topLeft = CentredFrameTopLeft(size, main->frameGeometry());
        topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width())));
        topLeft.setY(
            std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height())));
    }
    // On its main window's screen first: Qt 6.8 moves a window that has not
    // been shown yet to another screen by setting its geometry, then puts
    // the widget back at the old screen's corner.
    if (QScreen* screen = main->screen(); screen && window->screen() != screen)
        window->setScreen(screen);
    // The window itself, inside the frame: move() would place the frame only
    // where Qt knows it already.
    window->setGeometry(QRect(topLeft + QPoint(frame.left(), frame.top()), window->size()));
}

// Places a window when it is shown, and again when its frame turns out to
// differ from the one it was placed with.
class Placer : public QObject {
public:
    Placer(QWidget* window, Centring centring, std::optional<QPoint> designed = {})
        : QObject(window), window_(window), centring_(centring), designed_(designed) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            if (wanted()) place();
            shownBefore_ = true;
        } else if (watched == window_->windowHandle() && event->type() == QEvent::Expose &&
                   window_->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            if (const QMargins frame = VisibleFrameMargins(window_->windowHandle());
                frame != assumed_)
                Place(window_, centring_, frame, designed_);
        }
        return false;
    }

private:
    bool wanted() const {
        if (!shownBefore_) return true;
        if (designed_) return false;  // where the user left it
        if (centring_ == Centring::OverMainWindow) return true;
        const QWidget* main = MainWindowOf(window_);
        return main != window_ && window_->screen() != main->screen();
    }

    void place() {
        assumed_ = FrameMargins(window_);
        Place(window_, centring_, assumed_, designed_);
        // Once framed, the window manager's frame is known.
        if (QWindow* handle = window_->windowHandle()) {
            handle->removeEventFilter(this);
            handle->installEventFilter(this);
        }
    }

    QWidget* window_;
    Centring centring_;
    std::optional<QPoint> designed_;
    bool shownBefore_ = false;
    QMargins assumed_;
};

}  // namespace

QWidget* MainWindowOf(QWidget* window) {
    QWidget* main = window->window();
    while (main->parentWidget()) main = main->parentWidget()->window();
    return main;
}

void KeepCentred(QWidget* window, Centring centring) {
    if (!CompositorPlacesWindows()) new Placer(window, centring);
}

void OpenFrameAt(QWidget* window, QPoint frameTopLeft) {
    if (!CompositorPlacesWindows()) new Placer(window, Centring::OnMainScreen, frameTopLeft);
}

QPoint CentredFrameTopLeft(QSize frame, const QRect& over) {
    return {over.x() + (over.width() - frame.width()) / 2,
            over.y() + (over.height() - frame.height()) / 2};
}
