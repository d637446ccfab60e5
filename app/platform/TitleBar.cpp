/*
 * Draws and runs a title bar inside a frameless window. TitleBar::wanted() decides whether one is
 * needed; the constructor then strips the window's own frame, adds the buttons and filters the
 * window's events, so that the bar follows its width, title, icon and activation. Room comes from
 * makeRoom(), which shifts children placed by hand, or from addAboveLayout(), which leaves the
 * shift to a layout. The bar's height sets the rest: resizeEvent() places square buttons, and
 * titleRect() takes what lies between icon and first button.
 */
#include "TitleBar.h"

#include "look/DesignedColors.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "Platform.h"

namespace {

constexpr int kMargin = 4;
constexpr int kBorder = 1;
constexpr int kIconSize = 16;

// The buttons' names for screen readers, and their items in the menu.
const QString kMinimise = QStringLiteral("Minimalizovat");
const QString kClose = QStringLiteral("Zavřít");

// Empty until setWanted() is called; from then on its value beats what the platform says.
std::optional<bool>& wantedOverride() {
    static std::optional<bool> wanted;
    return wanted;
}

// The bar's colours: the buttons' on an active window, the window's on an
// inactive one; pairs every theme keeps readable (a theme's selection
// colours are not: Fusion's white on blue is 3.7:1).  A line in the
// selection colour under the bar marks the active window.
QColor Ground(const QWidget* bar) {
    return bar->palette().color(bar->isActiveWindow() ? QPalette::Button : QPalette::Window);
}
QColor Ink(const QWidget* bar) {
    const QPalette::ColorGroup group =
        bar->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    return bar->isActiveWindow()
               ? ReadableInk(bar->palette(), group, QPalette::ButtonText, QPalette::Button)
               : ReadableInk(bar->palette(), group, QPalette::WindowText, QPalette::Window);
}

class TitleBarButton : public QAbstractButton {
public:
    enum class Glyph { Minimise, Close };

    TitleBarButton(Glyph glyph, const QString& name, QWidget* bar)
        : QAbstractButton(bar), glyph_(glyph) {
        // A click must not take the keyboard focus from the window's own controls.
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(name);
        setAttribute(Qt::WA_Hover);  // repainted as the pointer comes and goes
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ink = Ink(parentWidget());
        if (isDown() || underMouse()) {
            QColor feedback = ink;
            feedback.setAlphaF(isDown() ? 0.35 : 0.18);
            painter.setPen(Qt::NoPen);
            painter.setBrush(feedback);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
        }
        // The glyph's square is a third of the height, centred: in a 24-pixel button it runs from
        // 8 to 16.
        const qreal side = height() / 3.0;
        const QRectF glyph(QPointF(width() - side, height() - side) / 2, QSizeF(side, side));
        painter.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
        if (glyph_ == Glyph::Minimise) {
            painter.drawLine(glyph.bottomLeft(), glyph.bottomRight());
        } else {
            painter.drawLine(glyph.topLeft(), glyph.bottomRight());
            painter.drawLine(glyph.topRight(), glyph.bottomLeft());
        }
    }

private:
    Glyph glyph_;
};

}  // namespace

bool TitleBar::wanted() {
    if (wantedOverride()) return *wantedOverride();
    // Worked out once, on the first call without an override, which needs the application object
    // to exist. The order matters: CompositorDecorates() opens a connection of its own, so it is
    // asked last, and only on Wayland.
    static const bool wanted =
        QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
        qEnvironmentVariableIntValue("QT_WAYLAND_DISABLE_WINDOWDECORATION") == 0 &&
        !CompositorDecorates();
    return wanted;
}

void TitleBar::setWanted(bool wanted) {
    wantedOverride() = wanted;
}

TitleBar::TitleBar(QWidget* window, Kind kind) : QWidget(window), kind_(kind) {
    // Nothing but the window's type: Qt turns a frameless window that asks
    // for buttons back into a framed one.
    window->setWindowFlags((window->windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
    // Order counts in buttons_: resizeEvent() lays them out left to right, and titleRect() ends at
    // the first.
    if (kind == Kind::Main) {
        auto* minimise = new TitleBarButton(TitleBarButton::Glyph::Minimise, kMinimise, this);
        connect(minimise, &QAbstractButton::clicked, window, &QWidget::showMinimized);
        buttons_ << minimise;
    }
    auto* close = new TitleBarButton(TitleBarButton::Glyph::Close, kClose, this);
    connect(close, &QAbstractButton::clicked, window, &QWidget::close);
    buttons_ << close;
    // Its width, title, icon and activation are the window's.
    window->installEventFilter(this);
    setGeometry(kBorder, kBorder, window->width() - 2 * kBorder, sizeHint().height());
}

QMargins TitleBar::margins() const {
    return {kBorder, kBorder + height(), kBorder, kBorder};
}

// For windows whose children have fixed positions. Call it once: each call shifts the children
// again, by 1 and 25 pixels for a 24-pixel bar. Child windows are left out, as their positions are
// on the screen, not in this window.
void TitleBar::makeRoom() {
    QWidget* frame = window();
    const QMargins room = margins();
    for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != this && !child->isWindow())
            child->move(child->pos() + QPoint(room.left(), room.top()));
    // The cap keeps a window without a maximum size at Qt's own limit instead of beyond it.
    const auto grown = [&room](QSize size) {
        return size.grownBy(room).boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    };
    frame->setMinimumSize(grown(frame->minimumSize()));
    // Raised before the resize, which a fixed-size window's old maximum would cut back.
    frame->setMaximumSize(grown(frame->maximumSize()));
    frame->resize(grown(frame->size()));
}

// A layout keeps within the contents margins, so no child has to be moved.
void TitleBar::addAboveLayout(QWidget* window) {
    auto* bar = new TitleBar(window, Kind::Dialog);
    window->setContentsMargins(bar->margins());
}

QSize TitleBar::sizeHint() const {
    // A font 13 pixels high gets the minimum of 24; one of 16 gets 26.
    return {QWidget::sizeHint().width(), std::max(24, QFontMetrics(titleFont()).height() + 10)};
}

QFont TitleBar::titleFont() const {
    QFont font = window()->font();
    font.setBold(true);
    return font;
}

QRect TitleBar::iconRect() const {
    // A dialog shows no icon: the empty rectangle only gives titleRect() its start, 3 + 1 + 4 = 8,
    // against 19 + 1 + 4 = 24 beside an icon.
    if (kind_ != Kind::Main) return {kMargin, 0, 0, height()};
    return {kMargin, (height() - kIconSize) / 2, kIconSize, kIconSize};
}

QRect TitleBar::titleRect() const {
    const int left = iconRect().right() + 1 + kMargin;
    const int right = buttons_.first()->x() - kMargin;
    // A window too narrow for any title gives width 0, never a negative one.
    return {left, 0, std::max(0, right - left), height()};
}

QString TitleBar::shownTitle() const {
    return QFontMetrics(titleFont())
        .elidedText(window()->windowTitle(), Qt::ElideRight, titleRect().width());
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window() && event->type() == QEvent::Resize)
        resize(window()->width() - 2 * kBorder, height());
    // The border, under whatever the window paints itself (nothing there).
    if (watched == window() && event->type() == QEvent::Paint) {
        QPainter painter(window());
        painter.setPen(palette().color(QPalette::Mid));
        // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, hence
        // the -1.
        painter.drawRect(window()->rect().adjusted(0, 0, -1, -1));
    }
    if (watched == window() &&
        (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::WindowIconChange ||
         event->type() == QEvent::ActivationChange))
        update();
    return QWidget::eventFilter(watched, event);
}

void TitleBar::resizeEvent(QResizeEvent* event) {
    // Square buttons at the right end, close last.
    const int side = height();
    // A main window's bar of 298 by 24 has its buttons at 250 and 274.
    int x = width() - side * int(buttons_.size());
    for (QAbstractButton* button : buttons_) {
        button->setGeometry(x, 0, side, side);
        x += side;
    }
    QWidget::resizeEvent(event);
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Ground(this));
    const int line = isActiveWindow() ? 2 : 1;
    painter.fillRect(0, height() - line, width(), line,
                     palette().color(isActiveWindow() ? QPalette::Highlight : QPalette::Mid));
    if (kind_ == Kind::Main) window()->windowIcon().paint(&painter, iconRect());
    painter.setPen(Ink(this));
    painter.setFont(titleFont());
    painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter, shownTitle());
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    if (kind_ == Kind::Main && iconRect().contains(event->position().toPoint())) {
        showSystemMenu();
        return;
    }
    // The compositor carries out the drag, since a Wayland client cannot position its own window.
    if (window()->windowHandle()) window()->windowHandle()->startSystemMove();
}

// Returns true when the key has been used up. Alt must be the only modifier, so Alt+Shift+F4 is
// passed over.
bool TitleBar::takeKey(const QKeyEvent& key) {
    if (key.modifiers() != Qt::AltModifier) return false;
    if (key.key() == Qt::Key_F4) {
        window()->close();
        return true;
    }
    if (key.key() == Qt::Key_Space) {
        showSystemMenu();
        return true;
    }
    return false;
}

void TitleBar::showSystemMenu() {
    QMenu menu(this);
    if (kind_ == Kind::Main) {
        menu.addAction(kMinimise, window(), &QWidget::showMinimized);
        menu.addSeparator();
    }
    menu.addAction(kClose, window(), &QWidget::close)
        ->setShortcut(QKeySequence(QStringLiteral("Alt+F4")));
    // Blocks until the menu closes, so the menu can live on the stack.
    menu.exec(mapToGlobal(QPoint(0, height())));
}

// QWidget's own handler would treat the second click as another press.
void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();  // neither a maximise nor a second move
}
