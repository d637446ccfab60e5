/*
 * Paints a push button whose frame depends on which siblings overlap it. Each paint works out the
 * covered edges afresh from the parent's child order and stores nothing, so code that restacks the
 * buttons must also repaint them, as PinoutWindow::eventFilter does after raise().
 */
#include "JoinedButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

JoinedButton::JoinedButton(QWidget* parent) : QPushButton(parent) {}

// How far siblings above this button reach over its left and right edges,
// where they cover its whole height.
QMargins JoinedButton::coveredEdges() const {
    QMargins covered;
    const QWidget* parent = parentWidget();
    if (!parent) return covered;
    const QRect own = geometry();
    const QObjectList& siblings = parent->children();
    // Later children are drawn above earlier ones.
    for (qsizetype index = siblings.indexOf(this) + 1; index < siblings.size(); ++index) {
        const auto* sibling = qobject_cast<const QWidget*>(siblings.at(index));
        // A child that is a window has its geometry in screen coordinates, which cannot be
        // compared with this button's.
        if (!sibling || !sibling->isVisible() || sibling->isWindow()) continue;
        const QRect other = sibling->geometry();
        if (other.top() > own.top() || other.bottom() < own.bottom()) continue;
        // QRect::right() is the last column inside, hence the + 1: with own columns 0 to 99 and a
        // sibling starting at 99, the margin is 1. A sibling over the full width counts for
        // neither edge.
        if (other.left() <= own.right() && other.right() >= own.right() &&
            other.left() > own.left())
            covered.setRight(qMax(covered.right(), own.right() - other.left() + 1));
        if (other.right() >= own.left() && other.left() <= own.left() &&
            other.right() < own.right())
            covered.setLeft(qMax(covered.left(), other.right() - own.left() + 1));
    }
    return covered;
}

// As QStyle's own CE_PushButton, with the bevel drawn out under the
// siblings above.
void JoinedButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QStyleOptionButton bevel = option;
    // Painting is clipped to the widget, so a border moved outward this way disappears on the
    // covered side.
    bevel.rect = option.rect.marginsAdded(coveredEdges());
    painter.drawControl(QStyle::CE_PushButtonBevel, bevel);
    QStyleOptionButton label = option;
    label.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawControl(QStyle::CE_PushButtonLabel, label);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
