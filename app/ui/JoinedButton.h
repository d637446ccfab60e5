// A push button that may share its edge column with a neighbour laid over it.
#pragma once

#include <QPushButton>

// Where a button lies under part of a sibling drawn above it (the pinout
// window's two buttons share one column), its frame is drawn out beneath the
// sibling, so that none of its border shows beside the sibling's.  At a
// display scale that puts the shared column between device pixels, the
// frame's border, drawn at the button's edge, would otherwise show a sliver
// of itself next to the neighbour's.  Its caption, glyph and focus frame stay
// in its own rectangle.
class JoinedButton : public QPushButton {
    Q_OBJECT

public:
    explicit JoinedButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins coveredEdges() const;
};
