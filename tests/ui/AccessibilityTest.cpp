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
            QStringList lines;
            for (int offset = 0, start = 0, end = 0; offset < text->characterCount();
                 offset = end) {
                const QString line =
                    text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
                QCOMPARE(start, offset);
                QVERIFY(end > start);
                lines << line;
                const QRect first = text->characterRect(start);
                const int lastInk = start + int(line.trimmed().size()) - 1;
                const QRect last = text->characterRect(lastInk);
                QCOMPARE(first.top(), last.top());
                QVERIFY2(QRect(label->mapToGlobal(QPoint(0, 0)), label->size())
                             .contains(first.united(last)),
                         qPrintable(line));
                QCOMPARE(text->offsetAtPoint(first.center()), start);
            }
            QCOMPARE(lines.join(QString()), label->text());
            QVERIFY2(lines.size() >= 3, qPrintable(QString::number(lines.size())));

            // The review keys, from anywhere in a line: the previous line,
            // the next one, and nothing before the first or after the last.
            for (int index = 0, offset = 0; index < lines.size();
                 offset += int(lines[index].size()), ++index) {
                const int within = offset + int(lines[index].size()) / 2;
                int start = 0, end = 0;
                QCOMPARE(text->textBeforeOffset(within, QAccessible::LineBoundary, &start, &end),
                         index > 0 ? lines[index - 1] : QString());
                QCOMPARE(text->textAfterOffset(within, QAccessible::LineBoundary, &start, &end),
                         index + 1 < lines.size() ? lines[index + 1] : QString());
            }
        }
    }

    // A label's text is drawn centred in its height (the result line both
    // ways): a character's extents, which a screen reader highlights and a
    // magnifier follows, hold its ink there.
    void centredLabelsCharactersLieOverTheirInk() {
        QTest::keyClick(radio(calculator, "battery1500Option"), Qt::Key_Return);
        for (const char* name : {"resultLine", "resultCaption"}) {
            QLabel* shown = label(calculator, name);
            shown->resize(shown->width(), 5 * shown->fontMetrics().height());
            QVERIFY(shown->alignment() & Qt::AlignVCenter);
            QAccessibleTextInterface* text =
                QAccessible::queryAccessibleInterface(shown)->textInterface();
            QRect characters;
            for (int offset = 0; offset < text->characterCount(); ++offset)
                characters |= text->characterRect(offset);
            characters.translate(-shown->mapToGlobal(QPoint(0, 0)));

            const QImage image = shown->grab().toImage();
            const QRgb ground = image.pixel(0, 0);
            QRect ink;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != ground) ink |= QRect(x, y, 1, 1);
            const qreal ratio = image.devicePixelRatio();
            const QRect logicalInk(QPoint(int(ink.left() / ratio), int(ink.top() / ratio)),
                                   QPoint(int(ink.right() / ratio), int(ink.bottom() / ratio)));
            QString where;
            QDebug(&where) << name << "ink" << logicalInk << "characters" << characters;
            QVERIFY2(!ink.isEmpty() && characters.adjusted(-1, -1, 1, 1).contains(logicalInk),
                     qPrintable(where));
        }
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
