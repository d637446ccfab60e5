// The texts and colours the program makes readable, as pure functions: the
// error box's sentence and the contrast of two colours.

#include <QApplication>
#include <QTextLayout>
#include <QtTest>

#include "CalculatorFixture.h"
#include "look/DesignedColors.h"
#include "ui/ErrorBox.h"

// Each slot feeds fixed input to ErrorBoxText or ContrastRatio and compares the return value, so
// no window is opened. The slots whose names end in _data fill the rows that the slot of the same
// name then fetches one at a time.
class ReadableTextTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots and skips them if it fails; an empty string from
    // setUpWidgetTests counts as success.
    void initTestCase() {
        const QString mismatch = setUpWidgetTests();
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // "Above" is by character code: the full stop is 0x2E, so "3" (0x33) and "ů" (0x16F) get one,
    // while "'" (0x27), ")" (0x29) and the full stop itself do not.
    void errorBoxAddsAFullStopOnlyAfterCharactersAboveIt() {
        QCOMPARE(ErrorBoxText("Printing in progress"), QStringLiteral("Printing in progress."));
        QCOMPARE(ErrorBoxText("3"), QStringLiteral("3."));
        QCOMPARE(ErrorBoxText("ends with ů"), QStringLiteral("ends with ů."));
        QCOMPARE(ErrorBoxText("done."), QStringLiteral("done."));
        QCOMPARE(ErrorBoxText("'x'"), QStringLiteral("'x'"));
        QCOMPARE(ErrorBoxText("(x)"), QStringLiteral("(x)"));
        // With no last character to compare, the text stays empty.
        QCOMPARE(ErrorBoxText(""), QString());
    }

    // A long message is cut 60 UTF-16 units from each end, or nearer to the
    // end where that would split a character the user sees as one.
    void errorBoxCutsLongMessagesBetweenWholeCharacters_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // One UTF-16 unit each, so the counts below are unit counts; the closing quote of each
        // message keeps a full stop from being added.
        const auto sevens = [](int n) { return QString(n, QLatin1Char('7')); };
        const QString thumb = QStringLiteral("\U0001F44D");  // two UTF-16 units
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        const QString flag = QStringLiteral("\U0001F1E8\U0001F1FF");
        // 198 sevens and two quotes make 200 units, the longest message left whole.
        QTest::newRow("200 units, shown whole") << "'" + sevens(198) + "'"
                                                << "'" + sevens(198) + "'";
        QTest::newRow("201 units, cut") << "'" + sevens(199) + "'"
                                        << "'" + sevens(59) + " … " + sevens(59) + "'";
        // The quote and 58 sevens fill 59 units, so a cut at 60 would halve the surrogate pair;
        // the head ends before it.
        QTest::newRow("emoji across the head's end") << "'" + sevens(58) + thumb + sevens(200) + "'"
                                                     << "'" + sevens(58) + " … " + sevens(59) + "'";
        QTest::newRow("emoji across the tail's start")
            << "'" + sevens(200) + thumb + sevens(58) + "'"
            << "'" + sevens(59) + " … " + sevens(58) + "'";
        // The 60th unit is the last e and its accent is the 61st; cutting between them would
        // change the letter, so both go.
        QTest::newRow("accent after the head's last letter")
            << "'" + QString(59, QLatin1Char('e')) + QStringLiteral("\u0301") + sevens(200) + "'"
            << "'" + QString(58, QLatin1Char('e')) + " … " + sevens(59) + "'";
        QTest::newRow("letter with its accent across the tail's start")
            << "'" + sevens(200) + QStringLiteral("e\u0301") + sevens(58) + "'"
            << "'" + sevens(59) + " … " + sevens(58) + "'";
        // The family takes units 57 to 64, joiners included, so the head falls back to 56 units.
        QTest::newRow("joined family across the head's end")
            << "'" + sevens(55) + family + sevens(200) + "'"
            << "'" + sevens(55) + " … " + sevens(59) + "'";
        // Counted from the end, the last flag takes units 59 to 62. A cut at 60 would leave one of
        // its two regional indicators, so the tail shrinks to 58 units.
        QTest::newRow("flag across the tail's start")
            << "'" + sevens(200) + flag + flag + sevens(57) + "'"
            << "'" + sevens(59) + " … " + sevens(57) + "'";
    }
    void errorBoxCutsLongMessagesBetweenWholeCharacters() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBoxText(message), shown);
    }

    // The sentence reads left to right whatever the quoted text holds.
    void errorBoxIsolatesAQuotedRightToLeftText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // U+2068 opens an isolate that takes its direction from its own content, and U+2069 closes
        // it, along with an override left open inside.
        const QString isolated = QStringLiteral("'\u2068%1\u2069' is not a valid integer value.");
        QTest::newRow("Hebrew") << "שלום" << isolated.arg("שלום");
        QTest::newRow("Arabic and digits") << "مرحبا 12" << isolated.arg("مرحبا 12");
        QTest::newRow("right-to-left override") << "12\u202E" << isolated.arg("12\u202E");
        const QString hebrew(300, QChar(0x05E9));
        // The added full stop counts towards the tail's 60 units: 29 letters, the quote, 29 units
        // of sentence and the stop. The isolate marks are not counted.
        QTest::newRow("long Hebrew, cut")
            << hebrew << isolated.arg(hebrew.first(59) + " … " + hebrew.first(29));
        QTest::newRow("Czech, as it was") << "Žlutá ů"
                                          << "'Žlutá ů' is not a valid integer value.";
    }
    void errorBoxIsolatesAQuotedRightToLeftText() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const QString text = ErrorBoxText("'" + typed + "' is not a valid integer value");
        QCOMPARE(text, shown);
        // Laid out as the box's label does, the sentence starts on the left
        // and its full stop is its rightmost character.
        QTextLayout layout(text, QApplication::font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Wide enough to keep the sentence on one line, as only the first line is measured.
        line.setLineWidth(100'000);
        layout.endLayout();
        const qreal start = line.cursorToX(0);
        const qreal end = line.cursorToX(text.size() - 1, QTextLine::Trailing);
        QVERIFY2(qAbs(start) < 0.5 && qAbs(end - line.naturalTextWidth()) < 0.5,
                 qPrintable(QStringLiteral("%1 from x = %2 to %3").arg(text).arg(start).arg(end)));
    }

    void contrastRatiosAreWcags() {
        // White has luminance 1 and black 0, so the ratio is 1.05 / 0.05 = 21, the largest
        // possible; equal colours give 1.
        QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(ContrastRatio(Qt::white, Qt::white), 1.0);
        // Published figures: navy on white 16.0:1, #777 on white 4.48:1.
        QVERIFY(qAbs(ContrastRatio(QColor(0, 0, 128), Qt::white) - 16.0) < 0.01);
        QVERIFY(qAbs(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white) - 4.48) < 0.01);
    }
};

QTEST_MAIN(ReadableTextTest)
#include "ReadableTextTest.moc"
