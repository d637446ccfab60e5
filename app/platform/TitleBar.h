// The title bar the windows draw themselves where nobody else draws one that
// fits them: on Wayland when the compositor leaves decorations to its
// clients (weston, GNOME).  Qt 6.4 would draw its own there, offering
// maximise on every window and cutting a short window's title.
#pragma once

#include <QWidget>

class QAbstractButton;
class QKeyEvent;

// A bar across the top of its window.  A press on the bar moves the window;
// a double click does nothing.  The buttons never take the focus.  A main
// window's icon opens its system menu.
class TitleBar : public QWidget {
    Q_OBJECT

public:
    // A main window's bar: its icon, its title, minimise and close.  A
    // dialog's: its title and close.
    enum class Kind { Main, Dialog };

    // Makes `window` frameless, puts the bar across its top and draws a thin
    // border around it; the window keeps room for both (margins()).
    TitleBar(QWidget* window, Kind kind);

    // Makes a window laid out by its layout frameless, with a dialog's bar
    // above its contents.
    static void addAboveLayout(QWidget* window);

    // The room the bar and the border take around the window's contents.
    QMargins margins() const;
    // Moves the window's designed controls below the bar and grows the
    // window by margins(): the controls sit at fixed places in its client
    // area, and the bar and the border are extra room around it.
    void makeRoom();

    // Whether the windows draw their own title bar: on Wayland, when the
    // compositor decorates no window itself and the user has not turned
    // decorations off (QT_WAYLAND_DISABLE_WINDOWDECORATION).
    static bool wanted();
    // Overrides wanted(), for windows made afterwards (tests only: no
    // platform but Wayland has a compositor to ask).
    static void setWanted(bool wanted);

    // Where the title goes: between the icon and the buttons.
    QRect titleRect() const;
    // The title as drawn, elided only when it cannot fit.
    QString shownTitle() const;

    // The keys a window manager binds, where the window is its own frame:
    // Alt+F4 closes the window, Alt+Space opens its system menu.  Returns
    // whether the key was one of them.
    bool takeKey(const QKeyEvent& key);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The window's menu of what its buttons do, under the bar's left end.
    void showSystemMenu();
    QFont titleFont() const;
    QRect iconRect() const;

    Kind kind_;
    QList<QAbstractButton*> buttons_;  // left to right
};
