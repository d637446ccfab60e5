// What the windows tell assistive technology, on the offscreen platform:
// names, roles, and the help text by its drawn lines.

#include <QAccessible>
#include <QLabel>
#include <QtTest>

#include "CalculatorFixture.h"
#include "Controls.h"

class AccessibilityTest : public CalculatorFixture {
    Q_OBJECT

private slots:
    void customFieldsAreToldApartByAssistiveTechnology() {
        QVERIFY(!edit(calculator, "customVoltageEdit")->accessibleName().isEmpty());
        QVERIFY(!edit(calculator, "customCurrentEdit")->accessibleName().isEmpty());
        QVERIFY(edit(calculator, "customVoltageEdit")->accessibleName() !=
                edit(calculator, "customCurrentEdit")->accessibleName());
        QVERIFY(label(calculator, "resultLine")
                    ->accessibleName()
                    .isEmpty());  // it reads out the sentence itself
        QVERIFY(!label(calculator, "resultLine")->accessibleDescription().isEmpty());
    }

    // The calculator is a main window, not a dialog, and its result line a
    // notification, which a screen reader speaks wherever the focus is.
    void screenReadersAreToldTheRoles() {
        QCOMPARE(QAccessible::queryAccessibleInterface(calculator)->role(), QAccessible::Window);
        QCOMPARE(QAccessible::queryAccessibleInterface(pinoutWindow())->role(),
                 QAccessible::Dialog);
        QAccessibleInterface* result =
            QAccessible::queryAccessibleInterface(label(calculator, "resultLine"));
        QCOMPARE(result->role(), QAccessible::Notification);
        QCOMPARE(QAccessible::queryAccessibleInterface(label(calculator, "resultCaption"))->role(),
                 QAccessible::StaticText);
        QCOMPARE(QAccessible::queryAccessibleInterface(label(pinoutWindow(), "picture"))->role(),
                 QAccessible::Graphic);
        QTest::keyClick(radio(calculator, "battery1500Option"), Qt::Key_Return);
        QCOMPARE(result->text(QAccessible::Name), kDefaultsSentence);
    }

    // Wrapped texts are given to screen readers by the lines they are drawn
    // in: each line within its label, together the whole text.
    void screenReadersReadTheHelpByLines() {
        for (QLabel* label :
             {label(helpWindow(), "firstParagraph"), label(helpWindow(), "secondParagraph"),
              label(aboutWindow(), "paragraph")}) {
            QAccessibleTextInterface* text =
                QAccessible::queryAccessibleInterface(label)->textInterface();
            QVERIFY(text);
            QString whole;
            int lines = 0;
            for (int offset = 0, start = 0, end = 0; offset < text->characterCount();
                 offset = end, ++lines) {
                const QString line =
                    text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
                QCOMPARE(start, offset);
                QVERIFY(end > start);
                whole += line;
                const QRect first = text->characterRect(start);
                const int lastInk = start + int(line.trimmed().size()) - 1;
                const QRect last = text->characterRect(lastInk);
                QCOMPARE(first.top(), last.top());
                QVERIFY2(QRect(label->mapToGlobal(QPoint(0, 0)), label->size())
                             .contains(first.united(last)),
                         qPrintable(line));
                QCOMPARE(text->offsetAtPoint(first.center()), start);
            }
            QCOMPARE(whole, label->text());
            QVERIFY2(lines >= 3, qPrintable(QString::number(lines)));
        }
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
