#include "ProgramWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "TitleBar.h"
#include "Tooltips.h"

namespace {

constexpr Qt::WindowFlags kMainFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                       Qt::WindowCloseButtonHint;
constexpr Qt::WindowStates kScreenFillingStates = Qt::WindowMaximized | Qt::WindowFullScreen;
constexpr Qt::WindowFlags kDialogFrame = Qt::Dialog | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowCloseButtonHint;

// The designed face, or Carlito, the narrow Debian font whose metrics keep
// every caption inside its control at the designed size, where the designed
// face is not installed (Debian has none).  The installed one is named
// outright: for a family it cannot find, Qt has fontconfig sort every font
// by likeness before it tries the stand-in, some 6 % of the work up to the
// first frame.  With neither installed, that search picks the face.  A
// family is looked up by its name, as Qt's matching does (hasFamily() would
// first have fontconfig rewrite the name, at a cost of its own).
QString designedFamily() {
    static const QString family = [] {
        const QString designed = QStringLiteral("MS Sans Serif");
        for (const QString& candidate : {designed, QStringLiteral("Carlito")})
            if (!QFontDatabase::styles(candidate).isEmpty()) return candidate;
        return designed;
    }();
    return family;
}

}  // namespace

QFont ProgramWindow::designedFont() {
    QFont font(designedFamily());
    font.setPixelSize(11);
    return font;
}

ProgramWindow::ProgramWindow(Frame frame, Placement placement, QWidget* owner)
    : QDialog(owner, frame == Frame::Main ? kMainFrame : kDialogFrame), placement_(placement) {
    // A desktop theme may replace the application's font at any time (qt6ct
    // does after start-up); the windows are laid out for their own.
    setFont(designedFont());
    if (TitleBar::wanted())
        titleBar_ = new TitleBar(
            this, frame == Frame::Main ? TitleBar::Kind::Main : TitleBar::Kind::Dialog);
}

QRect ProgramWindow::clientArea() const {
    return titleBar_ ? rect().marginsRemoved(titleBar_->margins()) : rect();
}

// The designed controls sit at fixed places in the client area; the title
// bar and the border are extra room around it.
void ProgramWindow::makeRoomForTitleBar() {
    const QMargins margins = titleBar_->margins();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != titleBar_ && !child->isWindow())
            child->move(child->pos() + QPoint(margins.left(), margins.top()));
    const auto grown = [&margins](QSize size) {
        return size.grownBy(margins).boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    };
    setMinimumSize(grown(minimumSize()));
    setMaximumSize(grown(maximumSize()));
    resize(grown(size()));
}

// Some desktop themes let the focused option button or group box take Enter
// for themselves, so the window sees Enter before any of its controls does.
// Not through a shortcut: shortcuts act as a key arrives, ahead of the keys
// typed before it that a screen reader's bridge still holds (see
// ExecMessageBox), so Enter would calculate with the options of a moment ago.
void ProgramWindow::catchEnter() {
    installEventFilter(this);
    for (QWidget* widget : findChildren<QWidget*>())
        if (widget->window() == this) widget->installEventFilter(this);
}

bool ProgramWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            pressDefaultOrFocusedButton();
            return true;
        }
        // Ahead of the focused button, which would take Alt+Space's Space.
        if (titleBar_ && titleBar_->takeKey(*key)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ProgramWindow::pressDefaultOrFocusedButton() {
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
        focused->click();
        return;
    }
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->window() != this) continue;  // a window this one owns
        if (button->isDefault() && button->isVisible()) {
            if (button->isEnabled()) button->click();
            return;
        }
    }
}

bool ProgramWindow::event(QEvent* event) {
    if (event->type() == QEvent::Polish) {
        if (titleBar_) makeRoomForTitleBar();
        designedColors_.keepReadable(this);
        catchEnter();
        for (QWidget* widget : findChildren<QWidget*>())
            if (!widget->toolTip().isEmpty()) widget->setToolTipDuration(kTooltipDurationMs);
    }
    return QDialog::event(event);
}

void ProgramWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) designedColors_.keepReadable(this);
    if (event->type() == QEvent::WindowStateChange && event->spontaneous() && followsCompositor_)
        leaveScreenFillingState();
    QDialog::changeEvent(event);
}

// On Wayland a compositor may maximise any window: its own key bindings and
// menus, or Qt 6.4's title bar, which offers maximise on every window
// whatever its flags.  A window the compositor has maximised must
// take exactly the size it was given (else the compositor ends the
// connection), so a fixed-size window lets its size go the moment maximise
// or full screen is asked for, before the compositor answers.
void ProgramWindow::followCompositor() {
    followsCompositor_ = true;
    designedSize_ = size();
    connect(windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (state & kScreenFillingStates) setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    });
}

// Called each time the compositor has applied a state: a maximised or full
// screen window asks to be a normal one again.  The request waits until the
// window has been drawn at the size it was given: a compositor compares the
// next state with the one last drawn, and would otherwise not answer at all.
void ProgramWindow::leaveScreenFillingState() {
    if (!(windowState() & kScreenFillingStates)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (windowState() & kScreenFillingStates)
                setWindowState(windowState() & ~kScreenFillingStates);
        },
        Qt::QueuedConnection);
}

// The first size a normal window is given again ends its time of following
// the compositor: it takes back its designed, fixed size.
void ProgramWindow::resizeEvent(QResizeEvent* event) {
    if (followsCompositor_ && !(windowState() & kScreenFillingStates) &&
        maximumSize() != designedSize_)
        setFixedSize(designedSize_);
    QDialog::resizeEvent(event);
}

void ProgramWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (cancelButton_) cancelButton_->click();
        return;  // never the dialog's own reject()
    }
    QDialog::keyPressEvent(event);
}

void ProgramWindow::showEvent(QShowEvent* event) {
    if (placement_ == Placement::Centred && !shownBefore_) {
        const QRect screen =
            (this->screen() ? this->screen() : QApplication::primaryScreen())->availableGeometry();
        // The frame as far as it is known before the window is mapped.
        move(pos() + screen.center() - frameGeometry().center());
    }
    if (!shownBefore_ && minimumSize() == maximumSize() &&
        QGuiApplication::platformName() == QLatin1String("wayland"))
        followCompositor();
    shownBefore_ = true;
    QDialog::showEvent(event);
}
