#include "ProgramWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace {

constexpr Qt::WindowFlags kMainFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                       Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags kDialogFrame = Qt::Dialog | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowCloseButtonHint;

}  // namespace

QFont ProgramWindow::designedFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

ProgramWindow::ProgramWindow(Frame frame, Placement placement, QWidget* owner)
    : QDialog(owner, frame == Frame::Main ? kMainFrame : kDialogFrame), placement_(placement) {
    // A desktop theme may replace the application's font at any time (qt6ct
    // does after start-up); the windows are laid out for their own.
    setFont(designedFont());
    // Some desktop themes let the focused option button or group box take
    // Enter for themselves, so Enter is caught before any control sees it.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, &ProgramWindow::pressDefaultOrFocusedButton);
        connect(shortcut, &QShortcut::activatedAmbiguously, this,
                &ProgramWindow::pressDefaultOrFocusedButton);
    }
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
    if (event->type() == QEvent::Polish) designedColors_.keepReadable(this);
    return QDialog::event(event);
}

void ProgramWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) designedColors_.keepReadable(this);
    QDialog::changeEvent(event);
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
    shownBefore_ = true;
    QDialog::showEvent(event);
}
