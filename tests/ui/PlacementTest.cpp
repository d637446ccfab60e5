// Where the windows and message boxes open, on two screens side by side
// (the offscreen platform's, with window frames): each centred by its whole
// frame, on the calculator's screen or over the calculator.

#include <QApplication>
#include <QScreen>
#include <QtTest>
#include <functional>

#include "CalculatorFixture.h"
#include "Controls.h"
#include "ModalAnswer.h"
#include "look/Placement.h"

namespace {

QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name) return screen;
    return nullptr;
}

QString describe(const QRect& frame) {
    return QStringLiteral("frame at %1, %2, %3 x %4")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

// Whether `frame` is centred on `over`, to the pixel that an odd difference
// of sizes leaves.
bool centredOn(const QRect& frame, const QRect& over) {
    const auto centred = [](int start, int length, int innerStart, int innerLength) {
        return std::abs(2 * (innerStart - start) - (length - innerLength)) <= 1;
    };
    return centred(over.x(), over.width(), frame.x(), frame.width()) &&
           centred(over.y(), over.height(), frame.y(), frame.height());
}

}  // namespace

class PlacementTest : public CalculatorFixture {
    Q_OBJECT

private slots:
    void initTestCase() {
        CalculatorFixture::initTestCase();
        QVERIFY2(screenNamed("left") && screenNamed("right"), "run with two-screens.json");
    }

    void frameCentred_data() {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("over");
        QTest::addColumn<QPoint>("topLeft");
        const QRect screen(1024, 0, 1280, 1024);
        QTest::newRow("on a screen") << QSize(480, 320) << screen << QPoint(1424, 352);
        QTest::newRow("odd difference: the odd pixel right and below")
            << QSize(481, 321) << screen << QPoint(1423, 351);
        QTest::newRow("over a window")
            << QSize(200, 100) << QRect(1100, 50, 400, 300) << QPoint(1200, 150);
        QTest::newRow("larger than what it is centred on")
            << QSize(1400, 1100) << screen << QPoint(964, -38);
    }
    void frameCentred() {
        QFETCH(QSize, frame);
        QFETCH(QRect, over);
        QFETCH(QPoint, topLeft);
        QCOMPARE(CentredFrameTopLeft(frame, over), topLeft);
    }

    // The calculator opens with its whole frame, title bar included, in the
    // middle of the screen.
    void calculatorFrameCentredOnItsScreen() {
        QVERIFY(!calculator->windowHandle()->frameMargins().isNull());
        const QRect area = calculator->screen()->availableGeometry();
        QVERIFY2(centredOn(calculator->frameGeometry(), area),
                 qPrintable(describe(calculator->frameGeometry())));
    }

    // With the calculator moved to the other screen, the windows it opens
    // and every message box come up there: help (though last shown on the
    // other screen) and about in the middle of that screen, the boxes over
    // the calculator, the print error box too, though it belongs to the
    // pinout window at the left screen's edge.
    void everythingOpensOnTheCalculatorsScreen() {
        // Help once more where it was shown last, on the left screen.
        QCOMPARE(calculator->screen(), screenNamed("left"));
        answerModal([] { button(calculator, "helpButton")->click(); }, Qt::Key_Return);
        QCOMPARE(helpWindow()->screen(), screenNamed("left"));
        pinoutWindow()->show();  // at its designed place, on the left screen
        QVERIFY(QTest::qWaitForWindowExposed(pinoutWindow()));
        calculator->move(1300, 500);
        calculator->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(calculator));
        QTRY_COMPARE(calculator->screen(), screenNamed("right"));
        const QRect area = screenNamed("right")->availableGeometry();
        radio(calculator, "customVoltageOption")->setChecked(true);  // empty: the error box

        const struct {
            const char* what;
            std::function<void()> open;
            Qt::Key key;
            bool overCalculator;
        } windows[] = {
            {"help", [] { button(calculator, "helpButton")->click(); }, Qt::Key_Return, false},
            {"about", [] { button(calculator, "aboutButton")->click(); }, Qt::Key_Return, false},
            {"error box", [] { button(calculator, "okButton")->click(); }, Qt::Key_Return, true},
            {"quit question", [] { button(calculator, "quitButton")->click(); }, Qt::Key_N, true},
            {"print error box",
             [this] { emit printer_.failed(QStringLiteral("Printer selected is not valid")); },
             Qt::Key_Return, true},
        };
        QStringList misplaced;
        for (const auto& window : windows) {
            const ModalAnswer answer = answerModal(window.open, window.key);
            const QRect over = window.overCalculator ? calculator->frameGeometry() : area;
            if (!centredOn(answer.frame, over))
                misplaced << QStringLiteral("%1: %2, not centred on %3")
                                 .arg(window.what, describe(answer.frame), describe(over));
        }
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join("; ")));
    }

    // A box over a calculator dragged half off the screen stays on it.
    void boxOverTheCalculatorStaysOnItsScreen() {
        const QRect area = screenNamed("right")->availableGeometry();
        calculator->move(area.right() - 100, area.bottom() - 60);
        QTRY_COMPARE(calculator->screen(), screenNamed("right"));
        const ModalAnswer answer =
            answerModal([] { button(calculator, "quitButton")->click(); }, Qt::Key_N);
        QVERIFY2(area.contains(answer.frame), qPrintable(describe(answer.frame)));
        QVERIFY2(answer.frame.right() == area.right() && answer.frame.bottom() == area.bottom(),
                 qPrintable(describe(answer.frame)));
    }
};

QTEST_MAIN(PlacementTest)
#include "PlacementTest.moc"
