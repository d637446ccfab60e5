// An option button that takes a click anywhere in its rectangle.
#pragma once

#include <QRadioButton>

// The calculator's options are laid out as rectangles wider than their
// captions (the colours are all as wide as their group); a click beside the
// caption, inside that rectangle, checks the option too.  A plain
// QRadioButton takes a click only on its circle and caption.
class OptionButton : public QRadioButton {
    Q_OBJECT

public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
