// The windows' own title bar, where the program draws it (on Wayland without
// the compositor's frames), on the offscreen platform.

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <tuple>

#include "CalculatorFixture.h"
#include "Controls.h"
#include "platform/TitleBar.h"

class TitleBarTest : public CalculatorFixture {
    Q_OBJECT

private slots:
    // Where the windows draw their own title bar (on Wayland without the
    // compositor's frames): frameless, each window with its own buttons and
    // its whole title in the bar, above its client area as designed.
    void ownTitleBarSitsAboveTheDesignedClientArea() {
        const QList<ProgramWindow*> plainWindows{calculator, pinoutWindow(), helpWindow(),
                                                 aboutWindow()};
        TitleBar::setWanted(true);
        const auto restore = qScopeGuard([] { TitleBar::setWanted(false); });
        CalculatorWindow barred(printer_);
        const QStringList close{"Zavřít"};
        const QList<std::tuple<ProgramWindow*, ProgramWindow*, QStringList>> windows{
            {&barred, plainWindows[0], {"Minimalizovat", "Zavřít"}},
            {barred.pinoutWindow(), plainWindows[1], close},
            {barred.helpWindow(), plainWindows[2], close},
            {barred.aboutWindow(), plainWindows[3], close},
        };
        for (const auto& [window, plain, buttons] : windows) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            const auto* bar = window->findChild<TitleBar*>();
            QVERIFY(bar && !plain->findChild<TitleBar*>());
            QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
            // A border of one pixel around the bar and the client area.
            QCOMPARE(window->clientArea(), QRect(QPoint(1, 1 + bar->height()), plain->size()));
            QCOMPARE(window->size(), plain->size() + QSize(2, 2 + bar->height()));
            QCOMPARE(window->minimumSize(), window->maximumSize());
            QCOMPARE(bar->geometry(), QRect(1, 1, window->width() - 2, bar->height()));
            for (const QWidget* control : plain->findChildren<QWidget*>()) {
                if (control->window() != plain || control->objectName().isEmpty()) continue;
                const auto* twin = window->findChild<QWidget*>(control->objectName());
                QVERIFY2(twin, qPrintable(control->objectName()));
                QCOMPARE(QRect(twin->mapTo(window, QPoint()) - window->clientArea().topLeft(),
                               twin->size()),
                         QRect(control->mapTo(plain, QPoint()), control->size()));
            }
            QStringList names;
            for (const QAbstractButton* button : bar->findChildren<QAbstractButton*>()) {
                names << button->accessibleName();
                QCOMPARE(button->focusPolicy(), Qt::NoFocus);
                QVERIFY(!button->geometry().intersects(bar->titleRect()));
            }
            QCOMPARE(names, buttons);
            QCOMPARE(bar->shownTitle(), window->windowTitle());  // never elided
        }

        // A double click on the title changes nothing; the buttons do what
        // they say.
        const auto* bar = barred.findChild<TitleBar*>();
        QTest::mouseDClick(const_cast<TitleBar*>(bar), Qt::LeftButton, {},
                           bar->titleRect().center());
        QCOMPARE(barred.windowState(), Qt::WindowNoState);
        QCOMPARE(barred.size(), calculator->size() + QSize(2, 2 + bar->height()));
        const auto barButton = [](QWidget* window, const QString& name) -> QAbstractButton* {
            if (auto* bar = window->findChild<TitleBar*>())
                for (QAbstractButton* button : bar->findChildren<QAbstractButton*>())
                    if (button->accessibleName() == name) return button;
            return nullptr;
        };
        QTest::mouseClick(barButton(barred.pinoutWindow(), "Zavřít"), Qt::LeftButton);
        QVERIFY(!barred.pinoutWindow()->isVisible());
        QTest::mouseClick(barButton(&barred, "Minimalizovat"), Qt::LeftButton);
        QVERIFY(barred.isMinimized());
        barred.showNormal();
        // Alt+F4 closes a window that is its own frame.
        barred.showPinout();
        QVERIFY(QTest::qWaitForWindowActive(barred.pinoutWindow()));
        QTest::keyClick(barred.pinoutWindow(), Qt::Key_F4, Qt::AltModifier);
        QVERIFY(!barred.pinoutWindow()->isVisible());

        // The calculator's icon opens its system menu: minimise, close; so
        // does Alt+Space, also where a button has the focus.  A dialog's menu
        // only closes.
        const auto menuOpenedBy = [](const std::function<void()>& open) {
            QStringList items;
            QTimer::singleShot(0, [&items] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu) return;
                for (const QAction* action : menu->actions())
                    if (!action->isSeparator())
                        items << action->text() + ' ' + action->shortcut().toString();
                menu->close();
            });
            open();
            return items;
        };
        const QStringList mainMenu({"Minimalizovat ", "Zavřít Alt+F4"});
        QCOMPARE(menuOpenedBy([bar] {
                     QTest::mousePress(const_cast<TitleBar*>(bar), Qt::LeftButton, {},
                                       QPoint(10, bar->height() / 2));
                 }),
                 mainMenu);
        QPushButton* ok = button(&barred, "okButton");
        ok->setFocus();
        QCOMPARE(menuOpenedBy([ok] { QTest::keyClick(ok, Qt::Key_Space, Qt::AltModifier); }),
                 mainMenu);
        barred.showPinout();
        QVERIFY(QTest::qWaitForWindowActive(barred.pinoutWindow()));
        QCOMPARE(menuOpenedBy([&barred] {
                     QTest::keyClick(barred.pinoutWindow(), Qt::Key_Space, Qt::AltModifier);
                 }),
                 QStringList({"Zavřít Alt+F4"}));
        barred.pinoutWindow()->close();

        // The quit question gets a dialog's bar too, above its contents; its
        // close answers No.
        QPointer<QMessageBox> question;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (question || !box || !box->isVisible()) return;
            question = box;
            if (QAbstractButton* close = barButton(box, "Zavřít"))
                QTest::mouseClick(close, Qt::LeftButton);
            if (box->isVisible()) box->reject();  // the checks below fail
        });
        poll.start(1);
        barred.confirmQuit();
        poll.stop();
        QVERIFY(question && !question->isVisible() && barred.isVisible());
        QVERIFY(question->windowFlags() & Qt::FramelessWindowHint);
        const auto* questionBar = question->findChild<TitleBar*>();
        QVERIFY(questionBar);
        QCOMPARE(questionBar->shownTitle(), QStringLiteral("Warning"));
        QVERIFY(control(question, "qt_msgbox_label")->y() >= questionBar->geometry().bottom());

        QSignalSpy finished(&barred, &QDialog::finished);
        QTest::mouseClick(barButton(&barred, "Zavřít"), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);  // which ends the program
        QVERIFY(!barred.isVisible());
    }
};

QTEST_MAIN(TitleBarTest)
#include "TitleBarTest.moc"
