// The windows the calculator opens, on the offscreen platform: help and
// about, the pinout window, where they open and what they are attached to.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <initializer_list>
#include <utility>

#include "CalculatorFixture.h"
#include "Controls.h"
#include "ModalAnswer.h"

namespace {

// Until the pinout window has the focus itself: it counts as active as soon
// as the calculator window that owns it is.
bool waitForFocus(QWidget* window) {
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

}  // namespace

class DialogsTest : public CalculatorFixture {
    Q_OBJECT

private slots:
    void buttonsOpenHelpAndAbout() {
        const ModalAnswer help =
            answerModal([] { QTest::mouseClick(button(calculator, "helpButton"), Qt::LeftButton); },
                        Qt::Key_Return);
        QCOMPARE(help.window, static_cast<QWidget*>(helpWindow()));
        QCOMPARE(help.title, QStringLiteral("Nápověda"));
        QVERIFY(!helpWindow()->isVisible());

        const ModalAnswer about = answerModal(
            [] { QTest::mouseClick(button(calculator, "aboutButton"), Qt::LeftButton); },
            Qt::Key_Space);
        QCOMPARE(about.window, static_cast<QWidget*>(aboutWindow()));
        QCOMPARE(about.title, QStringLiteral("O autorovi"));
        QVERIFY(!aboutWindow()->isVisible());
    }

    void windowsOverTheCalculatorAreAttachedToIt() {
        // What a window manager or a compositor keeps above the calculator.
        radio(calculator, "customVoltageOption")
            ->setChecked(true);  // empty custom voltage: the error box
        const std::pair<std::function<void()>, Qt::Key> modals[] = {
            {[] { button(calculator, "helpButton")->click(); }, Qt::Key_Return},   // help
            {[] { button(calculator, "aboutButton")->click(); }, Qt::Key_Return},  // about
            {[] { button(calculator, "okButton")->click(); }, Qt::Key_Return},     // error box
            {[] { button(calculator, "quitButton")->click(); }, Qt::Key_N},        // quit question
        };
        for (const auto& [open, key] : modals) {
            const ModalAnswer answer = answerModal(open, key);
            QVERIFY(answer.window);
            QVERIFY2(answer.owner == calculator->windowHandle(), qPrintable(answer.title));
        }
        QVERIFY(calculator->isVisible());

        pinoutWindow()->show();
        QCOMPARE(pinoutWindow()->windowHandle()->transientParent(), calculator->windowHandle());
        QVERIFY(!pinoutWindow()->isModal());
        pinoutWindow()->hide();
        // A print that fails once the pinout window is closed: over the
        // window the user is in.
        const ModalAnswer failed = answerModal(
            [this] { emit printer_.failed(QStringLiteral("Printer selected is not valid")); },
            Qt::Key_Return);
        QCOMPARE(failed.text, QStringLiteral("Printer selected is not valid."));
        QVERIFY(failed.owner == calculator->windowHandle());
    }

    void escLeavesHelpAndAboutOpen() {
        for (QPushButton* opener :
             {button(calculator, "helpButton"), button(calculator, "aboutButton")}) {
            const ModalAnswer answer =
                answerModal([opener] { opener->click(); }, {Qt::Key_Escape, Qt::Key_Return});
            QVERIFY(answer.window);
            QVERIFY(answer.openUntilLastKey);
            QVERIFY(!answer.window->isVisible());
        }
        QCOMPARE(aboutWindow()->result(), int(QDialog::Accepted));  // its OK button's modal result
    }

    void pinoutWindowOpensOnceBesideAUsableCalculatorAndComesBackInPlace() {
        QVERIFY(!calculator->findChild<PinoutWindow*>());  // built on first use
        QTest::mouseClick(button(calculator, "pinoutButton"), Qt::LeftButton);
        QVERIFY(waitForFocus(pinoutWindow()));
        QVERIFY(!pinoutWindow()->isModal());
        QCOMPARE(pinoutWindow()->pos(), QPoint(4, 179));
        QCOMPARE(QApplication::focusWidget(), button(pinoutWindow(), "closeButton"));
        QCOMPARE(QApplication::topLevelWidgets().count(pinoutWindow()), 1);

        // The calculator keeps working and leaves the pinout window alone.
        const QImage pinout = pinoutWindow()->grab().toImage();
        calculator->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(calculator));
        QTest::mouseClick(button(calculator, "okButton"), Qt::LeftButton);
        QCOMPARE(label(calculator, "resultLine")->text(), kDefaultsSentence);
        QVERIFY(pinoutWindow()->isVisible());
        QCOMPARE(pinoutWindow()->grab().toImage(), pinout);

        // A second press only brings the same window to the front.
        pinoutWindow()->move(40, 60);
        QTest::mouseClick(button(calculator, "pinoutButton"), Qt::LeftButton);
        QVERIFY(waitForFocus(pinoutWindow()));
        QCOMPARE(pinoutWindow()->pos(), QPoint(40, 60));

        // OK hides it; it comes back where it was left.
        QTest::mouseClick(button(pinoutWindow(), "closeButton"), Qt::LeftButton);
        QVERIFY(!pinoutWindow()->isVisible());
        QTest::mouseClick(button(calculator, "pinoutButton"), Qt::LeftButton);
        QVERIFY(waitForFocus(pinoutWindow()));
        QCOMPARE(pinoutWindow()->pos(), QPoint(40, 60));
        // So does the title bar's close button.
        QVERIFY(pinoutWindow()->close());
        QVERIFY(!pinoutWindow()->isVisible());
        QTest::mouseClick(button(calculator, "pinoutButton"), Qt::LeftButton);
        QVERIFY(waitForFocus(pinoutWindow()));
        QCOMPARE(pinoutWindow()->pos(), QPoint(40, 60));
        QCOMPARE(pinoutWindow()->grab().toImage(), pinout);
    }

    // The calculator, help and about windows open centred on the screen the
    // first time; later they open where the user left them.
    void windowsOpenCentredFirstThenWhereTheyWereLeft() {
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        const auto centred = [&screen](QWidget* window) {
            const QPoint off = window->frameGeometry().center() - screen.center();
            return qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1;
        };
        // Dragged by the user: the window system reports the new place, one
        // in whole screen pixels at every display scale (125 % has them every
        // 4 window pixels).
        const QPoint dragged = screen.topLeft() + QPoint(16, 28);
        const auto drag = [&dragged](QWidget* window) {
            window->windowHandle()->setFramePosition(dragged);
            QTRY_COMPARE(window->frameGeometry().topLeft(), dragged);
        };
        QVERIFY2(centred(calculator),
                 qPrintable(QStringLiteral("%1, %2").arg(calculator->x()).arg(calculator->y())));
        drag(calculator);
        calculator->hide();
        calculator->show();
        QVERIFY(QTest::qWaitForWindowExposed(calculator));
        QCOMPARE(calculator->frameGeometry().topLeft(), dragged);

        for (ProgramWindow* window :
             std::initializer_list<ProgramWindow*>{helpWindow(), aboutWindow()}) {
            answerModal([window] { window->exec(); }, Qt::Key_Return);
            QVERIFY2(centred(window), qPrintable(window->windowTitle()));
            window->show();  // the drag happens while it is open
            QVERIFY(QTest::qWaitForWindowExposed(window));
            drag(window);
            window->hide();
            calculator->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(calculator));
            answerModal([window] { window->exec(); }, Qt::Key_Return);
            QCOMPARE(window->frameGeometry().topLeft(), dragged);
        }
    }

    void pinoutWindowKeysPressOnlyTheFocusedButton() {
        pinoutWindow()->show();
        pinoutWindow()->activateWindow();
        QVERIFY(waitForFocus(pinoutWindow()));
        QTest::keyClick(button(pinoutWindow(), "closeButton"), Qt::Key_Escape);  // no cancel button
        QVERIFY(pinoutWindow()->isVisible());
        QTest::keyClick(button(pinoutWindow(), "closeButton"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button(pinoutWindow(), "printButton"));
        QVERIFY(!button(pinoutWindow(), "closeButton")
                     ->isDefault());  // no default once it has lost the focus
        QTest::keyClick(button(pinoutWindow(), "printButton"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button(pinoutWindow(), "closeButton"));
        QTest::keyClick(button(pinoutWindow(), "closeButton"), Qt::Key_Return);
        QVERIFY(!pinoutWindow()->isVisible());
        QCOMPARE(button(pinoutWindow(), "closeButton")->shortcut(),
                 QKeySequence(QStringLiteral("Alt+O")));
        QCOMPARE(button(pinoutWindow(), "printButton")->shortcut(),
                 QKeySequence(QStringLiteral("Alt+T")));
    }

    void pinoutWindowShowsTheLedPictureAboveItsButtons() {
        QCOMPARE(pinoutWindow()->windowTitle(), QStringLiteral("Vývody LED diody"));
        QCOMPARE(pinoutWindow()->size(), QSize(150, 185));
        QCOMPARE(pinoutWindow()->minimumSize(), pinoutWindow()->maximumSize());
        QVERIFY(!(pinoutWindow()->windowFlags() &
                  (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(pinoutWindow()->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(label(pinoutWindow(), "picture")->geometry(), QRect(0, 0, 150, 150));
        // The buttons share the pixel column x = 75.
        QCOMPARE(button(pinoutWindow(), "closeButton")->geometry(), QRect(0, 152, 76, 33));
        QCOMPARE(button(pinoutWindow(), "printButton")->geometry(), QRect(75, 152, 75, 33));
        QCOMPARE(button(pinoutWindow(), "closeButton")->text(), QStringLiteral("&OK"));
        QCOMPARE(button(pinoutWindow(), "printButton")->text(), QStringLiteral("&Tisk"));

        const QPixmap pixmap = label(pinoutWindow(), "picture")->pixmap();
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(150, 150));
        const QImage picture = pixmap.toImage();
        QVERIFY(!picture.hasAlphaChannel());
        // At the picture's 1x coordinates, whatever its resolution.
        const auto at = [&picture, ratio = pixmap.devicePixelRatio()](int x, int y) {
            return picture.pixelColor(int(x * ratio), int(y * ratio));
        };
        QCOMPARE(at(0, 149), QColor(Qt::white));
        // The green box of the circuit symbol spans x 50-149, y 0-74.
        const auto greenish = [](QColor c) {
            return c.green() > 120 && c.red() < 60 && c.blue() < 60;
        };
        QVERIFY(greenish(at(51, 37)) && greenish(at(148, 37)));
        QVERIFY(greenish(at(100, 1)) && greenish(at(100, 73)));
    }
};

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
