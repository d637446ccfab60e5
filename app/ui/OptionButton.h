// An option button of the calculator's groups.
#pragma once

#include <QRadioButton>

// The calculator's options are laid out as rectangles wider than their
// captions (the colours are all as wide as their group): a click anywhere in
// that rectangle checks the option, where a plain QRadioButton takes a click
// only on its circle and caption.  Tab and Shift+Tab enter a group at its
// checked option, the arrows move within it; Qt by itself sees to that only
// in a group one of whose options has had the focus, and only for that one.
//
// Each option names, in the form, the calculation's choice it stands for: its
// TBatteryChoice, TCurrentChoice or TLedColor value, which the window makes
// its id in its group; -1 where none is named.
class OptionButton : public QRadioButton {
    Q_OBJECT
    Q_PROPERTY(int choice READ choice WRITE setChoice)

public:
    explicit OptionButton(QWidget* parent = nullptr);

    int choice() const { return choice_; }
    void setChoice(int choice) { choice_ = choice; }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void giveTabToCheckedOption();

    int choice_ = -1;
};
