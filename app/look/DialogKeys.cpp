#include "DialogKeys.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include "platform/TitleBar.h"

// Some desktop themes let the focused option button or group box take Enter
// for themselves, so the window sees Enter before any of its controls does.
// Not through a shortcut: shortcuts act as a key arrives, ahead of the keys
// typed before it that a screen reader's bridge still holds (see
// ExecMessageBox), so Enter would calculate with the options of a moment ago.
DialogKeys::DialogKeys(QWidget* window, TitleBar* titleBar)
    : QObject(window), window_(window), titleBar_(titleBar) {
    window->installEventFilter(this);
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->window() == window) widget->installEventFilter(this);
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        pressDefaultOrFocusedButton();
        return true;
    }
    // Ahead of the focused button, which would take Alt+Space's Space.
    if (titleBar_ && titleBar_->takeKey(*key)) return true;
    // Once no control took it, as it reaches the window itself.
    if (watched == window_ && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        if (cancelButton_) cancelButton_->click();
        return true;
    }
    return false;
}

void DialogKeys::pressDefaultOrFocusedButton() {
    if (auto* focused = qobject_cast<QPushButton*>(window_->focusWidget())) {
        focused->click();
        return;
    }
    for (QPushButton* button : window_->findChildren<QPushButton*>()) {
        if (button->window() != window_) continue;  // a window this one owns
        if (button->isDefault() && button->isVisible()) {
            if (button->isEnabled()) button->click();
            return;
        }
    }
}
