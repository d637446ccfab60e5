#include "OptionButton.h"

#include <QButtonGroup>
#include <QEvent>

OptionButton::OptionButton(QWidget* parent) : QRadioButton(parent) {
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked) giveTabToCheckedOption();
    });
}

// By the first showing the group holds all its options.
bool OptionButton::event(QEvent* event) {
    if (event->type() == QEvent::Polish) giveTabToCheckedOption();
    return QRadioButton::event(event);
}

// Qt gives Tab to the option that takes the focus, checked or not (an option
// pressed and the press taken away from it).
void OptionButton::focusInEvent(QFocusEvent* event) {
    QRadioButton::focusInEvent(event);
    giveTabToCheckedOption();
}

void OptionButton::giveTabToCheckedOption() {
    const QButtonGroup* options = group();
    if (!options || !options->checkedButton()) return;
    for (QAbstractButton* option : options->buttons()) {
        const int policy = option->focusPolicy();
        option->setFocusPolicy(Qt::FocusPolicy(
            option == options->checkedButton() ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
    }
}
