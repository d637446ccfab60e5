// An option button of the calculator's groups.
#pragma once

#include <QRadioButton>

// The calculator's options are laid out as rectangles wider than their
// captions (the colours are all as wide as their group): a click anywhere in
// that rectangle checks the option, where a plain QRadioButton takes a click
// only on its circle and caption.  Tab and Shift+Tab enter a group at its
// checked option, the arrows move within it; Qt by itself sees to that only
// in a group one of whose options has had the focus, and only for that one.
class OptionButton : public QRadioButton {
    Q_OBJECT

public:
    explicit OptionButton(QWidget* parent = nullptr);

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void giveTabToCheckedOption();
};
