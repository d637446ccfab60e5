// The windows as a desktop theme shows them: run on a real X server under the
// platform theme the environment names (desktop_themes.py sets it up).
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "Application.h"
#include "Controls.h"
#include "ModalAnswer.h"
#include "platform/TitleBar.h"
#include "printing/Printer.h"
#include "ui/AboutWindow.h"
#include "ui/CalculatorWindow.h"
#include "ui/ErrorBox.h"
#include "ui/HelpWindow.h"
#include "ui/PinoutWindow.h"

namespace {

// A control's text, read and replaced whatever kind of control it is.
struct ControlText {
    std::function<QString()> get;
    std::function<void(const QString&)> set;
};

std::optional<ControlText> textOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        return ControlText{[label] { return label->text(); },
                           [label](const QString& text) { label->setText(text); }};
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return ControlText{[button] { return button->text(); },
                           [button](const QString& text) { button->setText(text); }};
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return ControlText{[box] { return box->title(); },
                           [box](const QString& text) { box->setTitle(text); }};
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return ControlText{[edit] { return edit->text(); },
                           [edit](const QString& text) { edit->setText(text); }};
    if (auto* bar = qobject_cast<TitleBar*>(widget))
        return ControlText{[bar] { return bar->window()->windowTitle(); },
                           [bar](const QString& text) { bar->window()->setWindowTitle(text); }};
    return std::nullopt;
}

// WCAG 2's contrast ratio, worked out here rather than taken from the program.
double contrastRatio(const QColor& first, const QColor& second) {
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double a = luminance(first), b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

struct Ink {
    QColor ink;
    QColor background;
    double contrast = 0;
};

// The text's ink and the ground it is drawn on, from the window's own
// rendering: the control's area is drawn with and without its text, and the
// pixel that changes most (by contrast) gives the ink and its ground.  Glyphs
// and focus frames are left out.
Ink measureInk(QWidget* window, QWidget* control, const ControlText& text) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    const QIcon icon = button ? button->icon() : QIcon();
    if (button) button->setIcon(QIcon());
    const QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
    const QImage withText = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const QString saved = text.get();
    text.set(QString());
    const QImage without = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    text.set(saved);
    if (button) button->setIcon(icon);

    Ink result{QColor(), QColor(), 1};
    for (int y = 0; y < withText.height(); ++y) {
        for (int x = 0; x < withText.width(); ++x) {
            const QColor ink(withText.pixel(x, y)), ground(without.pixel(x, y));
            const double contrast = contrastRatio(ink, ground);
            if (contrast > result.contrast) result = {ink, ground, contrast};
        }
    }
    return result;
}

// The button drawn with and without its glyph, both times without its caption.
std::pair<QImage, QImage> drawnWithAndWithoutGlyph(QWidget* window, QAbstractButton* button) {
    const QRect area(button->mapTo(window, QPoint(0, 0)), button->size());
    const QString caption = button->text();
    button->setText(QString());
    const QImage withGlyph = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const QIcon icon = button->icon();
    button->setIcon(QIcon());
    const QImage without = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    button->setIcon(icon);
    button->setText(caption);
    return {withGlyph, without};
}

// A glyph's ink and the button face it is drawn on, the same way as a text's.
Ink measureGlyph(QWidget* window, QAbstractButton* button) {
    const std::pair<QImage, QImage> drawn = drawnWithAndWithoutGlyph(window, button);
    const QImage &withGlyph = drawn.first, &without = drawn.second;
    Ink result{QColor(), QColor(), 1};
    for (int y = 0; y < withGlyph.height(); ++y) {
        for (int x = 0; x < withGlyph.width(); ++x) {
            const QColor ink(withGlyph.pixel(x, y)), ground(without.pixel(x, y));
            const double contrast = contrastRatio(ink, ground);
            if (contrast > result.contrast) result = {ink, ground, contrast};
        }
    }
    return result;
}

// How a picture of several colours (the door, the LED, the printer) stands
// out from its button: by its outline, the pixels the glyph changes that
// border on pixels it leaves as they are; the median of their contrast.
double outlineContrast(QWidget* window, QAbstractButton* button) {
    const std::pair<QImage, QImage> drawn = drawnWithAndWithoutGlyph(window, button);
    const QImage &withGlyph = drawn.first, &without = drawn.second;
    const auto changed = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < withGlyph.width() && y < withGlyph.height() &&
               withGlyph.pixel(x, y) != without.pixel(x, y);
    };
    QList<double> outline;
    for (int y = 0; y < withGlyph.height(); ++y)
        for (int x = 0; x < withGlyph.width(); ++x)
            if (changed(x, y) &&
                !(changed(x - 1, y) && changed(x + 1, y) && changed(x, y - 1) && changed(x, y + 1)))
                outline << contrastRatio(QColor(withGlyph.pixel(x, y)),
                                         QColor(without.pixel(x, y)));
    if (outline.isEmpty()) return 1;
    std::sort(outline.begin(), outline.end());
    return outline[outline.size() / 2];
}

CalculatorWindow* calculator = nullptr;

// All four windows, the three others built as the calculator builds them.
QList<QWidget*> windows() {
    return {calculator, calculator->pinoutWindow(), calculator->helpWindow(),
            calculator->aboutWindow()};
}

QString nameOf(QWidget* widget) {
    const std::optional<ControlText> text = textOf(widget);
    return widget->window()->objectName() + QLatin1Char('.') +
           (widget->objectName().isEmpty() && text ? text->get() : widget->objectName());
}

}  // namespace

class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        SetUpApplication(*qApp);
        calculator = new CalculatorWindow(printer_);
        for (QWidget* window : windows()) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
        // A theme may apply its settings once the event loop runs.
        QTest::qWait(200);
        button(calculator, "okButton")->click();
        QVERIFY(!label(calculator, "resultLine")->text().isEmpty());
        edit(calculator, "customVoltageEdit")->setText(QStringLiteral("1500"));
        edit(calculator, "customCurrentEdit")->setText(QStringLiteral("12"));
        qInfo("platform theme %s, window colour %s", qgetenv("QT_QPA_PLATFORMTHEME").constData(),
              qPrintable(calculator->palette().color(QPalette::Window).name()));
    }

    // With the accessibility bus up (as in every desktop run), each OK has
    // the result line announced, also when the sentence is the same again:
    // a screen reader speaks it wherever the focus is.
    void everyOkAnnouncesTheResult() {
        QVERIFY(QAccessible::isActive());
        static QList<QObject*> shown;
        shown.clear();
        const QAccessible::UpdateHandler previous =
            QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
                if (event->type() == QAccessible::ObjectShow) shown << event->object();
            });
        QLabel* result = label(calculator, "resultLine");
        button(calculator, "okButton")->click();
        button(calculator, "okButton")->click();
        QAccessible::installUpdateHandler(previous);
        QCOMPARE(shown.count(result), 2);
    }

    // "&Yes" then "&No", whatever order the desktop gives a dialog's buttons
    // (GNOME's puts No first); Enter answers Yes, Esc No.
    void quitQuestionReadsYesThenNo() {
        const ModalAnswer answer =
            answerModal([] { button(calculator, "quitButton")->click(); }, Qt::Key_Escape);
        QCOMPARE(answer.title, QStringLiteral("Warning"));
        QCOMPARE(answer.buttons, QStringList({"&Yes", "&No"}));
        QCOMPARE(answer.defaultButton, QStringLiteral("&Yes"));
        QCOMPARE(answer.escapeButton, QStringLiteral("&No"));
        QVERIFY(calculator->isVisible());
    }

    void cleanupTestCase() {
        delete calculator;
        calculator = nullptr;
    }

    void everyTextStandsOutFromItsGround() {
        QStringList unreadable;
        const auto measureWindow = [&unreadable](QWidget* window) {
            // The focus frame is no text.
            if (QWidget* focused = window->focusWidget()) focused->clearFocus();
            for (QWidget* control : window->findChildren<QWidget*>()) {
                if (control->window() != window) continue;  // of a window it owns
                const std::optional<ControlText> text = textOf(control);
                if (!text || text->get().isEmpty()) continue;
                const Ink ink = measureInk(window, control, *text);
                qInfo("%-30s %5.2f:1  %s on %s", qPrintable(nameOf(control)), ink.contrast,
                      qPrintable(ink.ink.name()), qPrintable(ink.background.name()));
                if (ink.contrast < 4.5)
                    unreadable << QStringLiteral("%1 %2:1").arg(nameOf(control)).arg(ink.contrast);
            }
        };
        for (QWidget* window : windows()) measureWindow(window);

        // The title bar the windows draw where a Wayland compositor leaves
        // that to them, on the active window and on an inactive one.
        TitleBar::setWanted(true);
        CalculatorWindow barred(printer_);
        TitleBar::setWanted(false);
        barred.setObjectName(QStringLiteral("barred"));
        barred.show();
        QVERIFY(QTest::qWaitForWindowExposed(&barred));
        for (QWidget* active :
             {static_cast<QWidget*>(&barred), static_cast<QWidget*>(calculator)}) {
            active->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(active));
            measureWindow(&barred);
        }
        barred.hide();

        // The error box and the quit question, measured while they are shown,
        // then answered OK and No.
        for (const std::function<void()>& open : std::initializer_list<std::function<void()>>{
                 [] { ShowError(QStringLiteral("'x' is not a valid integer value")); },
                 [] { button(calculator, "quitButton")->click(); }}) {
            bool measured = false;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                box->setObjectName(box->windowTitle());
                QVERIFY(QTest::qWaitForWindowExposed(box));
                measureWindow(box);
                measured = true;
                (box->button(QMessageBox::No) ? box->button(QMessageBox::No)
                                              : box->button(QMessageBox::Ok))
                    ->click();
            });
            open();
            QVERIFY(measured);
        }
        QVERIFY(calculator->isVisible());
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
    }

    // Each glyph stands out from its button by 3:1 at least, as non-text
    // content must, on dark desktops too: one drawn in one colour (the check
    // marks, the question mark, the walking figure) by its ink, a picture of
    // several colours by its outline.
    void everyGlyphStandsOutFromItsButton() {
        const QList<std::pair<QWidget*, const char*>> pictures{
            {calculator, "pinoutButton"},
            {calculator, "quitButton"},
            {calculator->pinoutWindow(), "printButton"}};
        QStringList faint;
        for (QWidget* window : windows()) {
            if (QWidget* focused = window->focusWidget()) focused->clearFocus();
            for (QPushButton* button : window->findChildren<QPushButton*>()) {
                if (button->window() != window || button->icon().isNull()) continue;
                const bool picture =
                    std::any_of(pictures.begin(), pictures.end(), [button](const auto& named) {
                        return button == ::button(named.first, named.second);
                    });
                const Ink ink = measureGlyph(window, button);
                const double contrast = picture ? outlineContrast(window, button) : ink.contrast;
                qInfo("%-30s %5.2f:1  %s", qPrintable(nameOf(button)), contrast,
                      picture ? "outline"
                              : qPrintable(ink.ink.name() + " on " + ink.background.name()));
                if (contrast < 3)
                    faint << QStringLiteral("%1 %2:1").arg(nameOf(button)).arg(contrast);
            }
        }
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral(", "))));
    }

    // On a light desktop the calculator keeps its designed colours exactly.
    void designedColoursStayOnALightDesktop() {
        if (qEnvironmentVariable("LEDOVAR_EXPECT_DESIGNED_COLOURS") != QLatin1String("1"))
            QSKIP("a dark or high-contrast theme");
        const QList<std::pair<QWidget*, QColor>> designed{
            {label(calculator, "resultLine"), QColor(0, 0, 0)},
            {label(calculator, "resultCaption"), QColor(0, 0, 128)},
            {button(calculator, "okButton"), QColor(0, 0, 0)},
        };
        for (const auto& [control, colour] : designed) {
            QCOMPARE(control->palette().color(control->foregroundRole()), colour);
            // The darkest ink may still be a touch lighter on a button's gradient.
            const QColor ink = measureInk(calculator, control, *textOf(control)).ink;
            QVERIFY2(std::abs(ink.red() - colour.red()) <= 8 &&
                         std::abs(ink.green() - colour.green()) <= 8 &&
                         std::abs(ink.blue() - colour.blue()) <= 8,
                     qPrintable(nameOf(control) + QLatin1Char(' ') + ink.name()));
        }
    }

    // The windows are laid out for their own font, whatever the desktop's is:
    // each caption's letters fit the room its control leaves for them.
    void everyCaptionFitsItsControl() {
        QStringList clipped;
        const auto fits = [&clipped](QWidget* control, const QString& text, QSize room) {
            const QFontMetrics metrics = control->fontMetrics();
            const QString shown = QString(text).remove(QLatin1Char('&'));
            if (metrics.horizontalAdvance(shown) > room.width() ||
                metrics.tightBoundingRect(shown).height() > room.height())
                clipped << QStringLiteral("%1 (%2 in %3)")
                               .arg(nameOf(control))
                               .arg(metrics.horizontalAdvance(shown))
                               .arg(room.width());
        };
        for (QWidget* window : windows()) {
            for (QRadioButton* radio : window->findChildren<QRadioButton*>()) {
                QStyleOptionButton option;
                option.initFrom(radio);
                fits(radio, radio->text(),
                     radio->style()
                         ->subElementRect(QStyle::SE_RadioButtonContents, &option, radio)
                         .size());
            }
            for (QPushButton* button : window->findChildren<QPushButton*>()) {
                const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin);
                const int glyph = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
                fits(button, button->text(), button->size() - QSize(margins + glyph, 4));
            }
            for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
                QStyleOptionGroupBox option;
                option.initFrom(box);
                option.text = box->title();
                option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
                const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                 QStyle::SC_GroupBoxLabel, box);
                fits(box, box->title(), QSize(box->width() - title.left(), title.height()));
            }
            for (QLabel* label : window->findChildren<QLabel*>()) {
                if (label->text().isEmpty()) continue;
                if (!label->wordWrap()) {
                    fits(label, label->text(), label->contentsRect().size());
                    continue;
                }
                const QRect needed = label->fontMetrics().boundingRect(
                    label->contentsRect(), int(label->alignment()) | Qt::TextWordWrap,
                    label->text());
                if (needed.height() > label->contentsRect().height()) clipped << nameOf(label);
            }
        }
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(", "))));
    }

private:
    Printer printer_;  // never asked to print here
};

QTEST_MAIN(ThemeTest)
#include "ThemeTest.moc"
