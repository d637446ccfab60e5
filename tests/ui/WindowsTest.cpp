// The windows driven through their widgets on the offscreen platform.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>
#include <clocale>
#include <ctime>
#include <functional>
#include <new>
#include <stdexcept>

#include "AboutWindow.h"
#include "Application.h"
#include "CalculatorWindow.h"
#include "Printer.h"
#include "Controls.h"
#include "ErrorBox.h"
#include "HelpWindow.h"
#include "ModalAnswer.h"
#include "PinoutWindow.h"
#include "TitleBar.h"

namespace {

// Checks the calculator, pinout, help and about windows by sending mouse and key events to their
// controls and comparing texts, geometry, palettes, images and accessibility data with fixed
// expectations. A new calculator is put in this pointer before each test function and each data
// row, and deleted afterwards, so options, field texts and window positions do not carry over. The
// other windows are reached through the calculator. A modal window blocks the call that opens it,
// so such calls run inside answerModal or under a timer started beforehand, which then works from
// the modal window's own event loop.
CalculatorWindow* calculator = nullptr;

// Calling this is enough to have the window: several tests use it without pressing the button that
// shows it. A test that needs to see the window missing must therefore look with findChild, before
// the first call here.
PinoutWindow* pinoutWindow() {
    return calculator->pinoutWindow();
}
HelpWindow* helpWindow() {
    return calculator->helpWindow();
}
AboutWindow* aboutWindow() {
    return calculator->aboutWindow();
}

// What OK gives with nothing changed: 1500 mV, a red LED and 10 mA, that is (1500 - 1650) / 10 =
// -15.00. Tests that provoke errors also compare with it to see that the earlier result has
// stayed.
const QString kDefaultsSentence = QStringLiteral("Odpor rezistoru je -15.00 Ohmů.");

// CPU time this thread has used.
qint64 threadCpuMs() {
    // Seconds and nanoseconds are joined into whole milliseconds, with the rest cut off: 2 s and
    // 345,678,901 ns give 2345. The seconds are widened to 64 bits before they are multiplied.
    // Only differences between two calls on the same thread mean anything.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// The calculator's option with this caption.
QRadioButton* option(const QString& caption) {
    // The caption must match exactly, accents and colon included. Voltage and current have
    // different captions for their custom option ("Jiné:" and "Jiný:"), so a caption alone picks
    // the right group.
    for (QRadioButton* radio : calculator->findChildren<QRadioButton*>())
        if (radio->text() == caption) return radio;
    // An unknown caption gives null, which the caller has to check before clicking; the
    // data-driven calculation test does so for its three options at once.
    return nullptr;
}

// Until the pinout window has the focus itself: it counts as active as soon
// as the calculator window that owns it is.
bool waitForFocus(QWidget* window) {
    // The comparison is with this exact window, since asking a window whether it is active also
    // counts its relatives. qWaitFor keeps events running while it waits and returns false when
    // its time is up, so callers wrap it in QVERIFY.
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

}  // namespace

// Qt Test runs the private slots in the order they stand here: initTestCase once, then init, the
// test and cleanup for each test function, or for each row where a slot of the same name ending in
// _data supplies rows. That slot is no test of its own. A failed QVERIFY or QCOMPARE returns from
// the function it stands in, so inside a lambda it ends just the lambda.
class WindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before the first calculator exists, so the application-wide set-up is in place for each
    // window built later. A failure here keeps the tests from running.
    void initTestCase() {
        SetUpApplication(*qApp);
        // The program reads its own pictures as PNG: building the windows,
        // their glyphs and the window icon included, loads no image format
        // plugin (each costs start-up time, some pull in large libraries).
        {
            // The three calls build the windows; their results are not needed. The maps file lists
            // each library mapped into the process, so a loaded plugin shows by its directory
            // name. The check belongs at the very start: a plugin loaded by some later test would
            // stay mapped and be blamed on the windows.
            CalculatorWindow window(printer_);
            window.pinoutWindow();
            window.helpWindow();
            window.aboutWindow();
            QFile maps(QStringLiteral("/proc/self/maps"));
            QVERIFY(maps.open(QIODevice::ReadOnly));
            QVERIFY(!maps.readAll().contains("/imageformats/"));
        }
        // A run in a given locale must really have it: setlocale falls back to
        // "C" without a word when the locale is not installed.
        const QString expected = qEnvironmentVariable("LEDOVAR_EXPECT_LOCALE");
        // The variable holds a category and a locale joined by an equals sign:
        // "LC_NUMERIC=cs_CZ.UTF-8" splits into "LC_NUMERIC" and "cs_CZ.UTF-8". A name other than
        // LC_NUMERIC is checked as LC_CTYPE. Unset or empty, the check is left out. Passing
        // nullptr to setlocale asks for the locale in force without changing it.
        if (!expected.isEmpty()) {
            const QString variable = expected.section('=', 0, 0);
            const int category = variable == "LC_NUMERIC" ? LC_NUMERIC : LC_CTYPE;
            QCOMPARE(QString::fromLatin1(setlocale(category, nullptr)), expected.section('=', 1));
        }
    }

    // The wait is needed because the tests compare QApplication::focusWidget() and send keys that
    // follow the focus, and both depend on the calculator being the active window. If it does not
    // become active, the test that would follow is not run.
    void init() {
        calculator = new CalculatorWindow(printer_);
        calculator->show();
        calculator->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(calculator));
    }

    // Runs after a failed test too. Deleting the calculator also deletes the pinout window, which
    // is its child, so the next test again starts without one.
    void cleanup() {
        delete calculator;
        calculator = nullptr;
    }

    // A radio button makes nothing of Return, so the key travels on to the window, whose default
    // button is OK. The result line has to be empty first, or the sentence would not prove that
    // this key press produced it.
    void enterRightAfterStartCalculatesTheDefaults() {
        QCOMPARE(QApplication::focusWidget(), radio(calculator, "battery1500Option"));
        QVERIFY(label(calculator, "resultLine")->text().isEmpty());
        QTest::keyClick(radio(calculator, "battery1500Option"), Qt::Key_Return);
        QCOMPARE(label(calculator, "resultLine")->text(), kDefaultsSentence);
    }

    // Options by their captions, as the user picks them.
    void calculatesFromTheCheckedOptionsAndSelectedFields_data() {
        // Battery, current and colour are captions to click; voltage and milliamperes are typed
        // into the custom fields whether or not those are selected, and an empty string types
        // nothing. Values are streamed into a row in the order of these addColumn calls, so the
        // two must be changed together.
        QTest::addColumn<QString>("battery");
        QTest::addColumn<QString>("voltage");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("milliamperes");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("resistance");
        const auto row = [](const char* name, const QString& battery, const QString& voltage,
                            const QString& current, const QString& milliamperes,
                            const QString& colour, const QString& resistance) {
            QTest::newRow(name) << battery << voltage << current << milliamperes << colour
                                << resistance;
        };
        const QString v1500 = "1500 mV - tužková baterie", v3000 = "3000 mV - 2 tužkové baterie",
                      v4500 = "4500 mV - plochá baterie";
        // The expected figures fit (battery - LED voltage) / current, with 1650 mV for red, 2000
        // for yellow and 3000 for green: (3000 - 1650) / 10 = 135.00 here, and (4500 - 2000) / 15
        // = 166.67 in the next row. A short result is padded on the left to five characters, hence
        // the space in " 0.00".
        row("3000 mV, red, 10 mA", v3000, "", "10 mA", "", "Červená", "135.00");
        row("4500 mV, yellow, 15 mA", v4500, "", "15 mA", "", "Žlutá", "166.67");
        row("3000 mV, green, 20 mA", v3000, "", "20 mA", "", "Zelená", " 0.00");
        row("4500 mV, red, 20 mA", v4500, "", "20 mA", "", "Červená", "142.50");
        // "$a" is hexadecimal for 10, so the row works out (1650 - 1650) / 10 = 0.00. It uses both
        // custom fields at once.
        row("custom 1650 mV, hex current", "Jiné:", "1650", "Jiný:", "$a", "Červená", " 0.00");
        row("custom, leading space", "Jiné:", " 1500", "10 mA", "", "Červená", "-15.00");
        // Neither "garbage" nor "1.5" is a whole number, yet no error may come up, because fixed
        // options are checked beside both fields: (1500 - 3000) / 20 = -75.00.
        row("unselected garbage", v1500, "garbage", "20 mA", "1.5", "Zelená", "-75.00");
    }
    // The order matters: the options are clicked first, then the fields are filled, then the
    // options are looked at again, and only then is OK pressed. A caption that finds no option
    // stops the test before a null pointer is clicked.
    void calculatesFromTheCheckedOptionsAndSelectedFields() {
        QFETCH(QString, battery);
        QFETCH(QString, voltage);
        QFETCH(QString, current);
        QFETCH(QString, milliamperes);
        QFETCH(QString, colour);
        QFETCH(QString, resistance);
        const QList<QRadioButton*> picked{option(battery), option(current), option(colour)};
        QVERIFY(!picked.contains(nullptr));
        for (QRadioButton* option : picked)
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, 8));  // on the indicator
        // keyClicks sends one key event per character, so the text passes through the field as
        // typing does, which setText would skip.
        QTest::keyClicks(edit(calculator, "customVoltageEdit"), voltage);
        QTest::keyClicks(edit(calculator, "customCurrentEdit"), milliamperes);
        for (QRadioButton* option : picked) QVERIFY(option->isChecked());  // typing checks nothing
        QTest::mouseClick(button(calculator, "okButton"), Qt::LeftButton);
        QCOMPARE(label(calculator, "resultLine")->text(),
                 "Odpor rezistoru je " + resistance + " Ohmů.");
    }

    void anErrorShowsTheBoxAndKeepsThePreviousResult() {
        // A valid calculation first, so that there is a sentence for the failed ones to leave
        // alone. With the line still empty, the comparisons below could not tell "kept" from
        // "never set".
        QTest::mouseClick(button(calculator, "okButton"), Qt::LeftButton);
        radio(calculator, "customVoltageOption")->setChecked(true);
        const ModalAnswer empty =
            answerModal([] { QTest::mouseClick(button(calculator, "okButton"), Qt::LeftButton); },
                        Qt::Key_Return);
        QCOMPARE(empty.title, QStringLiteral("Ledovar"));
        QCOMPARE(empty.text, QStringLiteral("'' is not a valid integer value."));
        QCOMPARE(empty.icon, QMessageBox::Critical);
        QCOMPARE(label(calculator, "resultLine")->text(), kDefaultsSentence);

        radio(calculator, "customVoltageOption")->setChecked(false);
        // Back to a valid voltage, so that the current of 0 is the one thing left to fail.
        // Checking this option is what moves the group away from the custom voltage, as Qt keeps a
        // checked radio button in an exclusive group checked until another one takes over.
        radio(calculator, "battery1500Option")->setChecked(true);
        radio(calculator, "customCurrentOption")->setChecked(true);
        edit(calculator, "customCurrentEdit")->setText(QStringLiteral("0"));
        // This error is reached and answered by other keys than the first: Return inside the field
        // starts the calculation, and Escape closes the box.
        const ModalAnswer zero = answerModal(
            [] { QTest::keyClick(edit(calculator, "customCurrentEdit"), Qt::Key_Return); },
            Qt::Key_Escape);
        QCOMPARE(zero.text, QStringLiteral("Floating point division by zero."));
        QCOMPARE(label(calculator, "resultLine")->text(), kDefaultsSentence);
        QVERIFY(calculator->isVisible());
    }

    // The typed text is quoted in the error message, and a message box left to itself guesses
    // whether its text is markup. The sample holds tags as well as a printf placeholder, so either
    // kind of interpretation would change what is shown.
    void typedMarkupAndHugeTextsAreShownAsPlainText() {
        radio(calculator, "customVoltageOption")->setChecked(true);
        edit(calculator, "customVoltageEdit")->setText(QStringLiteral("<b>%s</b>"));
        const ModalAnswer markup =
            answerModal([] { QTest::mouseClick(button(calculator, "okButton"), Qt::LeftButton); },
                        Qt::Key_Return);
        QCOMPARE(markup.text, QStringLiteral("'<b>%s</b>' is not a valid integer value."));
        QCOMPARE(markup.shownText, markup.text);  // drawn as typed, not as a bold %s
        QCOMPARE(QApplication::activeModalWidget(), nullptr);  // gone after answering

        // Letters outside ASCII must survive the way from the field through the exception's byte
        // string and back into the box.
        edit(calculator, "customVoltageEdit")->setText(QStringLiteral("Žlutá ů"));
        const ModalAnswer czech =
            answerModal([] { QTest::mouseClick(button(calculator, "okButton"), Qt::LeftButton); },
                        Qt::Key_Return);
        QCOMPARE(czech.text, QStringLiteral("'Žlutá ů' is not a valid integer value."));

        // A million characters pasted into the field, then OK.
        const QString huge(1'000'000, QLatin1Char('7'));
        // Pasting through the clipboard takes the same path as a user's Ctrl+V, including whatever
        // the field does to pasted text before inserting it.
        QApplication::clipboard()->setText(huge);
        edit(calculator, "customVoltageEdit")->clear();
        QTest::keyClick(edit(calculator, "customVoltageEdit"), Qt::Key_V, Qt::ControlModifier);
        // Nothing may be cut off: a QLineEdit left at its default limit would keep 32,767
        // characters, and the rest of this test would then measure a much shorter text.
        QCOMPARE(edit(calculator, "customVoltageEdit")->text(), huge);
        QSize boxSize;
        QElapsedTimer sinceClick;
        // Minus one stands for a box that has not been seen. If none appears, shownAfterMs is
        // still negative at the end and the check on it fails.
        qint64 shownAfterMs = -1, cpuMs = -1;
        const qint64 cpuAtClick = threadCpuMs();
        // Used in place of answerModal because the size and the times must be read while the box
        // is up. The first sighting alone sets the times, so later ticks before the box has gone
        // cannot lengthen them. accept() then ends the box's event loop and lets the click below
        // return.
        auto poll = [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (shownAfterMs < 0) {
                    shownAfterMs = sinceClick.elapsed();
                    cpuMs = threadCpuMs() - cpuAtClick;
                }
                boxSize = box->size();
                box->accept();
            }
        };
        QTimer timer;
        connect(&timer, &QTimer::timeout, poll);
        // Started before the click, since mouseClick does not return while the box is open; the
        // ticks arrive through the box's own event loop.
        timer.start(1);
        sinceClick.start();
        QTest::mouseClick(button(calculator, "okButton"), Qt::LeftButton);
        timer.stop();
        qInfo("error box for a 1,000,000-character field shown after %lld ms, %lld ms of CPU time",
              shownAfterMs, cpuMs);
        // What is bounded is the program's work for the huge text, its CPU
        // time, not how long a busy machine took to schedule it.  Loose
        // enough for a sanitized build; work that grows faster than the text
        // does fails.
        QVERIFY2(shownAfterMs >= 0 && cpuMs < 5000, qPrintable(QString::number(cpuMs)));
        // The size was taken while the box was open. An unshortened message would make the box far
        // wider or higher than the screen, with its button out of reach.
        const QSize screen = QApplication::primaryScreen()->availableSize();
        QVERIFY(!boxSize.isEmpty());
        QVERIFY2(boxSize.width() <= screen.width() && boxSize.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(boxSize.width()).arg(boxSize.height())));
        // Appended rather than "'" + std::string: GCC 12 at -O3 reports a
        // false -Wrestrict overlap inside std::string's insert (GCC bug 105651).
        std::string message(1, '\'');
        message.append(huge.toStdString()).append("' is not a valid integer value");
        // Sixty units are kept at each end. The head is the quote and 59 sevens. The tail is 29
        // sevens and the 31 characters from the closing quote to the full stop, 29 + 31 = 60, so
        // the added stop counts as part of the message when it is cut.
        QCOMPARE(ErrorBoxText(message),
                 "'" + huge.first(59) + " … " + huge.last(29) + "' is not a valid integer value.");
    }

    // A single-line field takes the first line of a pasted text: a cell of a
    // spreadsheet or a line of a terminal comes with a line break.
    void pastedTextKeepsItsFirstLine_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursorAfter");  // at the end of the line kept
        QTest::newRow("line feed") << "" << 0 << "3000\n" << "3000" << 4;
        QTest::newRow("carriage return, line feed") << "" << 0 << "3000\r\n" << "3000" << 4;
        // The paste goes in at the cursor, not at the end: "3" + "00" + "0" gives "3000" with the
        // cursor at 3, behind the inserted part. The second line, "99", is dropped.
        QTest::newRow("two lines, into a text") << "30" << 1 << "00\n99\n" << "3000" << 3;
        // The first line of this paste is empty, so nothing is inserted and the cursor stays; the
        // 7 after the break must not slip in.
        QTest::newRow("a line break first") << "3000" << 4 << "\n7" << "3000" << 4;
    }
    // Both custom fields go through the same steps, so a field that handled pasting differently
    // would show.
    void pastedTextKeepsItsFirstLine() {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        QFETCH(int, cursorAfter);
        radio(calculator, "customVoltageOption")->setChecked(true);
        QApplication::clipboard()->setText(pasted);
        // The voltage last: it is the one calculated with.
        for (const char* name : {"customCurrentEdit", "customVoltageEdit"}) {
            QLineEdit* field = edit(calculator, name);
            field->setText(before);
            // The cursor is set last because setText moves it to the end, which would undo an
            // earlier position.
            field->setFocus();
            field->setCursorPosition(cursor);
            // Sent to the window and not to the field, so the key is delivered to whatever has the
            // focus, passing any shortcut handling on its way.
            QTest::keyClick(calculator->windowHandle(), Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(field->text(), after);
            QCOMPARE(field->cursorPosition(), cursorAfter);
        }
        // Each row leaves "3000" in the field, so one expected result serves them: (3000 - 1650) /
        // 10 = 135.00. A line break still hidden in the text would make it an invalid number and
        // open an error box.
        QTest::keyClick(calculator->windowHandle(), Qt::Key_Return);
        QCOMPARE(label(calculator, "resultLine")->text(),
                 QStringLiteral("Odpor rezistoru je 135.00 Ohmů."));
    }

    // "Above" refers to character codes: the last character is compared with the full stop, 0x2E.
    // The digit 3 (0x33), letters and ů lie above it and get a stop. The stop itself, the quote
    // (0x27) and the closing bracket (0x29) do not. An empty message stays empty.
    void errorBoxAddsAFullStopOnlyAfterCharactersAboveIt() {
        QCOMPARE(ErrorBoxText("Printing in progress"), QStringLiteral("Printing in progress."));
        QCOMPARE(ErrorBoxText("3"), QStringLiteral("3."));
        QCOMPARE(ErrorBoxText("ends with ů"), QStringLiteral("ends with ů."));
        QCOMPARE(ErrorBoxText("done."), QStringLiteral("done."));
        QCOMPARE(ErrorBoxText("'x'"), QStringLiteral("'x'"));
        QCOMPARE(ErrorBoxText("(x)"), QStringLiteral("(x)"));
        QCOMPARE(ErrorBoxText(""), QString());
    }

    // A long message is cut 60 UTF-16 units from each end, or nearer to the
    // end where that would split a character the user sees as one.
    void errorBoxCutsLongMessagesBetweenWholeCharacters_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const auto sevens = [](int n) { return QString(n, QLatin1Char('7')); };
        const QString thumb = QStringLiteral("\U0001F44D");  // two UTF-16 units
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        const QString flag = QStringLiteral("\U0001F1E8\U0001F1FF");
        // The quotes count too: 198 + 2 = 200 units is the longest message shown whole. One more
        // and it is cut to a quote and 59 sevens on each side. These messages end in a quote, so
        // no full stop is added and the lengths stay as written.
        QTest::newRow("200 units, shown whole") << "'" + sevens(198) + "'" << "'" + sevens(198) + "'";
        QTest::newRow("201 units, cut") << "'" + sevens(199) + "'"
                                        << "'" + sevens(59) + " … " + sevens(59) + "'";
        // The quote and 58 sevens fill 59 units, so unit 60 is the first half of the emoji's
        // surrogate pair. The head gives up that unit and ends after the sevens.
        QTest::newRow("emoji across the head's end") << "'" + sevens(58) + thumb + sevens(200) + "'"
                                                     << "'" + sevens(58) + " … " + sevens(59) + "'";
        // The mirror case: the emoji, 58 sevens and the quote make 61 units, so a tail of 60 would
        // begin with the emoji's second half. The tail starts behind it and is 59 units long.
        QTest::newRow("emoji across the tail's start")
            << "'" + sevens(200) + thumb + sevens(58) + "'"
            << "'" + sevens(59) + " … " + sevens(58) + "'";
        // Unit 60 is the last "e" and the combining accent follows as unit 61. A cut between them
        // would show the letter without its accent, so the letter goes as well and 58 remain.
        QTest::newRow("accent after the head's last letter")
            << "'" + QString(59, QLatin1Char('e')) + QStringLiteral("\u0301") + sevens(200) + "'"
            << "'" + QString(58, QLatin1Char('e')) + " … " + sevens(59) + "'";
        QTest::newRow("letter with its accent across the tail's start")
            << "'" + sevens(200) + QStringLiteral("e\u0301") + sevens(58) + "'"
            << "'" + sevens(59) + " … " + sevens(58) + "'";
        // The family is three emoji of two units and two joiners, eight units in all, and starts
        // at unit 57. The cut at 60 falls inside it, so the whole group is left out and the head
        // is 56 units long.
        QTest::newRow("joined family across the head's end")
            << "'" + sevens(55) + family + sevens(200) + "'"
            << "'" + sevens(55) + " … " + sevens(59) + "'";
        // Each flag is two regional indicators, four units. Counting back 60 from the end passes
        // the quote, 57 sevens and half of the second flag, so that flag is dropped whole. The
        // flag before it gives a run of four indicators, in which the cut has to be judged by
        // pairs.
        QTest::newRow("flag across the tail's start")
            << "'" + sevens(200) + flag + flag + sevens(57) + "'"
            << "'" + sevens(59) + " … " + sevens(57) + "'";
    }
    void errorBoxCutsLongMessagesBetweenWholeCharacters() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBoxText(message.toStdString()), shown);
    }

    // The sentence reads left to right whatever the quoted text holds.
    void errorBoxIsolatesAQuotedRightToLeftText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // U+2068 opens an isolate whose direction comes from its own first strong character, and
        // U+2069 closes it. Between them the quoted text can run right to left without pulling the
        // quotes or the rest of the sentence along.
        const QString isolated = QStringLiteral("'\u2068%1\u2069' is not a valid integer value.");
        QTest::newRow("Hebrew") << "שלום" << isolated.arg("שלום");
        QTest::newRow("Arabic and digits") << "مرحبا 12" << isolated.arg("مرحبا 12");
        // Here the text is digits and an explicit override. Without the isolate the override would
        // go on after the closing quote and turn the sentence round.
        QTest::newRow("right-to-left override") << "12\u202E" << isolated.arg("12\u202E");
        // 300 letters are enough to be cut. The isolate characters come on top of the 60 units at
        // each end and stand around the shortened text, so the cut cannot lose either of the pair.
        const QString hebrew(300, QChar(0x05E9));
        QTest::newRow("long Hebrew, cut")
            << hebrew << isolated.arg(hebrew.first(59) + " … " + hebrew.first(29));
        // A text without right-to-left content gets no invisible characters, so the message stays
        // exactly what was put together.
        QTest::newRow("Czech, as it was") << "Žlutá ů"
                                          << "'Žlutá ů' is not a valid integer value.";
    }
    void errorBoxIsolatesAQuotedRightToLeftText() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        std::string message = "'";  // appended, as above, for GCC 12
        message += typed.toStdString();
        message += "' is not a valid integer value";
        const QString text = ErrorBoxText(message);
        QCOMPARE(text, shown);
        // Laid out as the box's label does, the sentence starts on the left
        // and its full stop is its rightmost character.
        QTextLayout layout(text, QApplication::font());
        // createLine works only between beginLayout and endLayout. The line is given far more
        // width than the sentence needs, so it cannot wrap and one line holds the whole text.
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(100'000);
        layout.endLayout();
        // Positions are visual, so they show the order on screen, not in memory. Character 0 must
        // begin at x = 0, and the trailing edge of the last character, the full stop, must lie at
        // the full width of the text; half a pixel is allowed for rounding.
        const qreal start = line.cursorToX(0);
        const qreal end = line.cursorToX(text.size() - 1, QTextLine::Trailing);
        QVERIFY2(qAbs(start) < 0.5 && qAbs(end - line.naturalTextWidth()) < 0.5,
                 qPrintable(QStringLiteral("%1 from x = %2 to %3").arg(text).arg(start).arg(end)));
    }

    // ShowError is called directly with two standard exceptions that do not come from the
    // calculation. The box shows their what() text with the full stop added, under the same title
    // and icon as a calculation error.
    void anyErrorReachesTheErrorBox() {
        const ModalAnswer outOfMemory =
            answerModal([] { ShowError(std::bad_alloc()); }, Qt::Key_Return);
        QCOMPARE(outOfMemory.title, QStringLiteral("Ledovar"));
        QCOMPARE(outOfMemory.icon, QMessageBox::Critical);
        QCOMPARE(outOfMemory.text, QStringLiteral("std::bad_alloc."));
        const ModalAnswer other =
            answerModal([] { ShowError(std::runtime_error("Disk full")); }, Qt::Key_Return);
        QCOMPARE(other.text, QStringLiteral("Disk full."));
        QVERIFY(calculator->isVisible());
    }

    void escAsksAndOnlyYesQuits() {
        // The spy is attached before the first question, so a dialog that finished on either No
        // would be counted.
        QSignalSpy finished(calculator, &QDialog::finished);
        const ModalAnswer no = answerModal(
            [] { QTest::keyClick(radio(calculator, "battery1500Option"), Qt::Key_Escape); },
            Qt::Key_Escape);
        QCOMPARE(no.title, QStringLiteral("Warning"));
        QCOMPARE(no.text, QStringLiteral("Opravdu chcete ukončit program ?"));
        QCOMPARE(no.icon, QMessageBox::Warning);
        QVERIFY(calculator->isVisible());

        // N is the letter marked in "&No"; a message box takes it without Alt.
        const ModalAnswer clicked = answerModal(
            [] { QTest::mouseClick(button(calculator, "quitButton"), Qt::LeftButton); }, Qt::Key_N);
        QCOMPARE(clicked.title, QStringLiteral("Warning"));
        QVERIFY(calculator->isVisible());
        QCOMPARE(finished.count(), 0);

        // Return presses the question's default button, which is Yes. The dialog then finishes
        // once and hides, and the key came this time from inside a text field.
        answerModal([] { QTest::keyClick(edit(calculator, "customCurrentEdit"), Qt::Key_Escape); },
                    Qt::Key_Return);
        QVERIFY(!calculator->isVisible());
        QCOMPARE(finished.count(), 1);
    }

    void theQuestionsButtonsReadYesAndNo() {
        const ModalAnswer answer =
            answerModal([] { button(calculator, "quitButton")->click(); }, Qt::Key_Escape);
        // Sorted first, because the order of the buttons in a message box depends on the
        // platform's layout.
        QStringList buttons = answer.buttons;
        buttons.sort();
        QCOMPARE(buttons, QStringList({"&No", "&Yes"}));
        QCOMPARE(answer.defaultButton, QStringLiteral("&Yes"));
        QCOMPARE(answer.escapeButton, QStringLiteral("&No"));
        QVERIFY(calculator->isVisible());
    }

    // Comparing the window pointers shows that each button opens the very window the calculator
    // hands out, not a second copy. Help is closed with Return and About with Space, so both ways
    // of pressing a focused OK button are used.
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

    // Enter, arriving at the window as a real key does, on a focused button
    // presses that button and nothing else: an empty "Jiné:" is checked, so
    // OK pressed too would open an error box afterwards.
    void enterOnAFocusedButtonPressesOnlyThatButton_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<Qt::Key>("answer");
        QTest::newRow("help") << "helpButton" << "Nápověda" << Qt::Key_Return;
        QTest::newRow("about") << "aboutButton" << "O autorovi" << Qt::Key_Return;
        QTest::newRow("quit, answered No") << "quitButton" << "Warning" << Qt::Key_Escape;
    }
    // Reads one row: the button to focus, the title of the window it should open and the key that
    // closes that window again. The result line and the calculator must come through unchanged.
    void enterOnAFocusedButtonPressesOnlyThatButton() {
        QFETCH(QString, name);
        QFETCH(QString, opens);
        QFETCH(Qt::Key, answer);
        radio(calculator, "customVoltageOption")->setChecked(true);
        const QString before = label(calculator, "resultLine")->text();
        int errorBoxes = 0;
        // Runs beside answerModal's own polling for the whole test. It counts critical boxes and
        // closes them at once, so a wrongly pressed OK shows up as a count and does not leave the
        // test blocked behind a box.
        QTimer errorBoxCloser;
        connect(&errorBoxCloser, &QTimer::timeout, [&errorBoxes] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->icon() == QMessageBox::Critical) {
                ++errorBoxes;
                box->reject();
            }
        });
        errorBoxCloser.start(1);
        button(calculator, qPrintable(name))->setFocus();
        const ModalAnswer opened = answerModal(
            [] { QTest::keyClick(calculator->windowHandle(), Qt::Key_Return); }, answer);
        QCOMPARE(opened.title, opens);
        // A second action set off by the same key could follow only after the answered window has
        // closed, so the event loop gets a little more time before the count is read.
        QTest::qWait(20);
        QCOMPARE(errorBoxes, 0);
        QCOMPARE(label(calculator, "resultLine")->text(), before);
        QVERIFY(calculator->isVisible());
    }

    // The transient parent is the link the window system uses for stacking. It is read from the
    // native window while that is up, which is why answerModal records the owner before it presses
    // a key.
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

        // Shown first, because windowHandle() has nothing to return until the native window has
        // been created. This window is attached like the modal ones but must not block the
        // calculator.
        pinoutWindow()->show();
        QCOMPARE(pinoutWindow()->windowHandle()->transientParent(), calculator->windowHandle());
        QVERIFY(!pinoutWindow()->isModal());
        // Hidden before the failure is reported, as that decides the owner: with the pinout window
        // gone, the box has to belong to the calculator. The signal is emitted by hand on the
        // printer the calculator was built with, so nothing is printed.
        pinoutWindow()->hide();
        // A print that fails once the pinout window is closed: over the
        // window the user is in.
        const ModalAnswer failed = answerModal(
            [this] { emit printer_.failed(QStringLiteral("Printer selected is not valid")); },
            Qt::Key_Return);
        QCOMPARE(failed.text, QStringLiteral("Printer selected is not valid."));
        QVERIFY(failed.owner == calculator->windowHandle());
    }

    // Two keys are sent to each window. openUntilLastKey is taken just before the second, so it
    // proves that Escape had no effect; Return then closes the window.
    void escLeavesHelpAndAboutOpen() {
        for (QPushButton* opener :
             {button(calculator, "helpButton"), button(calculator, "aboutButton")}) {
            const ModalAnswer answer =
                answerModal([opener] { opener->click(); }, {Qt::Key_Escape, Qt::Key_Return});
            QVERIFY(answer.window);
            QVERIFY(answer.openUntilLastKey);
            QVERIFY(!answer.window->isVisible());
        }
        // Had Escape closed the window, the result would be Rejected. The loop visits About last,
        // but each dialog keeps its own result in any case.
        QCOMPARE(aboutWindow()->result(), int(QDialog::Accepted));  // its OK button's modal result
    }

    void pinoutWindowOpensOnceBesideAUsableCalculatorAndComesBackInPlace() {
        QVERIFY(!calculator->findChild<PinoutWindow*>());  // built on first use
        QTest::mouseClick(button(calculator, "pinoutButton"), Qt::LeftButton);
        QVERIFY(waitForFocus(pinoutWindow()));
        QVERIFY(!pinoutWindow()->isModal());
        QCOMPARE(pinoutWindow()->pos(), QPoint(4, 179));
        // The close button has the focus on opening, so Return or Space closes the window straight
        // away.
        QCOMPARE(QApplication::focusWidget(), button(pinoutWindow(), "closeButton"));
        QCOMPARE(QApplication::topLevelWidgets().count(pinoutWindow()), 1);

        // The calculator keeps working and leaves the pinout window alone.
        const QImage pinout = pinoutWindow()->grab().toImage();
        // The calculator must be active again before it is used, and the pinout window has to stay
        // visible while it is. Comparing the two grabs pixel by pixel also catches a change in its
        // drawing.
        calculator->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(calculator));
        QTest::mouseClick(button(calculator, "okButton"), Qt::LeftButton);
        QCOMPARE(label(calculator, "resultLine")->text(), kDefaultsSentence);
        QVERIFY(pinoutWindow()->isVisible());
        QCOMPARE(pinoutWindow()->grab().toImage(), pinout);

        // A second press only brings the same window to the front.
        pinoutWindow()->move(40, 60);
        // The window has just been moved away from its first position, so a press that placed it
        // anew, or built another one, would show in the position below.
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
        // Closing from the title bar hides the window and keeps it; the next press shows it at the
        // same place with the same picture.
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
        // Up to one pixel off is accepted, because a centre in whole pixels is rounded when a
        // width or height is even. The frame is measured, not the client area, so a title bar
        // counts.
        const auto centred = [&screen](QWidget* window) {
            const QPoint off = window->frameGeometry().center() - screen.center();
            return qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1;
        };
        // Dragged by the user: the window system reports the new place.
        const QPoint dragged = screen.topLeft() + QPoint(13, 27);
        // The position is set on the native window, below the widget, and reaches the widget as a
        // move event. It may arrive later, so the comparison is repeated until it holds or time
        // runs out.
        const auto drag = [&dragged](QWidget* window) {
            window->windowHandle()->setFramePosition(dragged);
            QTRY_COMPARE(window->frameGeometry().topLeft(), dragged);
        };
        QVERIFY2(centred(calculator),
                 qPrintable(QStringLiteral("%1, %2").arg(calculator->x()).arg(calculator->y())));
        drag(calculator);
        // Hiding and showing again must not centre the window a second time.
        calculator->hide();
        calculator->show();
        QVERIFY(QTest::qWaitForWindowExposed(calculator));
        QCOMPARE(calculator->frameGeometry().topLeft(), dragged);

        for (ProgramWindow* window :
             std::initializer_list<ProgramWindow*>{helpWindow(), aboutWindow()}) {
            // The first run places the window and closes it by its OK button. The geometry can
            // still be read from the hidden widget afterwards.
            answerModal([window] { window->exec(); }, Qt::Key_Return);
            QVERIFY2(centred(window), qPrintable(window->windowTitle()));
            window->show();  // the drag happens while it is open
            QVERIFY(QTest::qWaitForWindowExposed(window));
            drag(window);
            window->hide();
            // The calculator gets the focus back first, so that the second exec() opens the window
            // in the same situation as the first.
            calculator->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(calculator));
            answerModal([window] { window->exec(); }, Qt::Key_Return);
            QCOMPARE(window->frameGeometry().topLeft(), dragged);
        }
    }

    // Starts from the close button, which has the focus on opening. The window holds two Tab
    // stops, so two presses come back to it, and Return there hides the window.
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
        // The access keys follow from the ampersands in the captions "&OK" and "&Tisk".
        QCOMPARE(button(pinoutWindow(), "closeButton")->shortcut(),
                 QKeySequence(QStringLiteral("Alt+O")));
        QCOMPARE(button(pinoutWindow(), "printButton")->shortcut(),
                 QKeySequence(QStringLiteral("Alt+T")));
    }

    void pinoutWindowShowsTheLedPictureAboveItsButtons() {
        QCOMPARE(pinoutWindow()->windowTitle(), QStringLiteral("Vývody LED diody"));
        QCOMPARE(pinoutWindow()->size(), QSize(150, 185));
        // Equal limits are what keep the user from resizing the window, since the size is then the
        // one allowed.
        QCOMPARE(pinoutWindow()->minimumSize(), pinoutWindow()->maximumSize());
        QVERIFY(!(pinoutWindow()->windowFlags() &
                  (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(pinoutWindow()->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(label(pinoutWindow(), "picture")->geometry(), QRect(0, 0, 150, 150));
        // The buttons share the pixel column x = 75.
        QCOMPARE(button(pinoutWindow(), "closeButton")->geometry(), QRect(0, 152, 76, 33));
        // The first button covers x 0 to 75 and the second starts at 75. Both end at 152 + 33 =
        // 185, the height of the window, and the picture above them ends at y = 149.
        QCOMPARE(button(pinoutWindow(), "printButton")->geometry(), QRect(75, 152, 75, 33));
        QCOMPARE(button(pinoutWindow(), "closeButton")->text(), QStringLiteral("&OK"));
        QCOMPARE(button(pinoutWindow(), "printButton")->text(), QStringLiteral("&Tisk"));

        const QPixmap pixmap = label(pinoutWindow(), "picture")->pixmap();
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(150, 150));
        const QImage picture = pixmap.toImage();
        QVERIFY(!picture.hasAlphaChannel());
        // At the picture's 1x coordinates, whatever its resolution.
        const auto at = [&picture, ratio = pixmap.devicePixelRatio()](int x, int y) {
            // The probe points are given for the 150-pixel picture. On a screen with a ratio of 2
            // the pixmap has 300 pixels a side, and (148, 37) is read at (296, 74).
            return picture.pixelColor(int(x * ratio), int(y * ratio));
        };
        QCOMPARE(at(0, 149), QColor(Qt::white));
        // The green box of the circuit symbol spans x 50-149, y 0-74.
        const auto greenish = [](QColor c) {
            return c.green() > 120 && c.red() < 60 && c.blue() < 60;
        };
        // The points lie one pixel inside each edge of the box, at x 51 and 148 and at y 1 and 73.
        // A picture shifted or scaled by a few pixels would miss at least one.
        QVERIFY(greenish(at(51, 37)) && greenish(at(148, 37)));
        QVERIFY(greenish(at(100, 1)) && greenish(at(100, 73)));
    }

    void controlsHaveTheirDesignedGeometryAndTabOrder() {
        QCOMPARE(calculator->size(), QSize(457, 265));
        QCOMPARE(calculator->minimumSize(), calculator->maximumSize());
        QVERIFY(!(calculator->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(calculator->windowFlags() & Qt::WindowMinimizeButtonHint);
        // The positions are relative to each control's parent, not to the window: the two custom
        // fields have the same rectangle because each is placed in its own group box.
        const QList<std::pair<QWidget*, QRect>> designed{
            {control(calculator, "batteryBox"), {0, 0, 161, 129}},
            {radio(calculator, "battery4500Option"), {6, 72, 139, 17}},
            {edit(calculator, "customVoltageEdit"), {56, 92, 65, 21}},
            {label(calculator, "millivoltsLabel"), {128, 96, 15, 13}},
            {control(calculator, "colorBox"), {320, 0, 137, 129}},
            {control(calculator, "currentBox"), {168, 0, 145, 129}},
            {radio(calculator, "customCurrentOption"), {8, 96, 41, 17}},
            {edit(calculator, "customCurrentEdit"), {56, 92, 65, 21}},
            {button(calculator, "okButton"), {0, 136, 457, 25}},
            {label(calculator, "resultCaption"), {8, 168, 56, 13}},
            {label(calculator, "resultLine"), {8, 184, 449, 25}},
            {button(calculator, "pinoutButton"), {0, 232, 113, 33}},
            {button(calculator, "helpButton"), {120, 232, 105, 33}},
            {button(calculator, "aboutButton"), {232, 232, 105, 33}},
            {button(calculator, "quitButton"), {344, 232, 113, 33}},
            {label(helpWindow(), "secondParagraph"), {8, 123, 305, 81}},
            {button(helpWindow(), "okButton"), {0, 219, 319, 25}},
            {label(aboutWindow(), "paragraph"), {7, 5, 213, 156}},
            {button(aboutWindow(), "okButton"), {0, 171, 229, 25}},
        };
        for (const auto& [widget, rect] : designed) QCOMPARE(widget->geometry(), rect);
        QCOMPARE(helpWindow()->size(), QSize(319, 244));
        QCOMPARE(aboutWindow()->size(), QSize(229, 196));

        // Tab walks battery, colour, current, then the buttons from OK to Konec:
        // from the first control, each group's checked option (the others are
        // reached with the arrows), the custom fields, the buttons, and round
        // to the start.
        calculator->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(calculator));
        radio(calculator, "battery1500Option")->setFocus();
        // Begins with the control that has the focus, so the finished list has eleven names: ten
        // stops, with the first one again at the end.
        QStringList walked{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(calculator->windowHandle(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, QStringList({"battery1500Option", "customVoltageEdit", "redOption",
                                      "current10Option", "customCurrentEdit", "okButton",
                                      "pinoutButton", "helpButton", "aboutButton", "quitButton",
                                      "battery1500Option"}));
        QList<QWidget*> order;
        // The focus chain also holds options that Tab passes over and widgets that take no focus,
        // so it is filtered by policy. It is a ring: 20 entries may run past its start, but
        // indexOf takes the first occurrence, which keeps the comparisons valid.
        for (QWidget* w = radio(calculator, "battery1500Option"); order.size() < 20;
             w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus) order << w;
        QCOMPARE(order.indexOf(edit(calculator, "customVoltageEdit")) <
                     order.indexOf(radio(calculator, "redOption")),
                 true);
        QCOMPARE(order.indexOf(radio(calculator, "greenOption")) <
                     order.indexOf(radio(calculator, "current10Option")),
                 true);
        const QList<QWidget*> buttons{
            button(calculator, "okButton"), button(calculator, "pinoutButton"),
            button(calculator, "helpButton"), button(calculator, "aboutButton"),
            button(calculator, "quitButton")};
        // The five buttons must follow each other directly, with no other control between them.
        QCOMPARE(order.mid(order.indexOf(button(calculator, "okButton")), 5), buttons);
        QVERIFY(button(calculator, "okButton")->isDefault());
        // The access keys (pressed for real in the end-to-end test).
        QCOMPARE(button(calculator, "okButton")->shortcut(), QKeySequence());
        QCOMPARE(button(calculator, "pinoutButton")->shortcut(),
                 QKeySequence(QStringLiteral("Alt+V")));
        QCOMPARE(button(calculator, "helpButton")->shortcut(),
                 QKeySequence(QStringLiteral("Alt+N")));
        QCOMPARE(button(calculator, "aboutButton")->shortcut(),
                 QKeySequence(QStringLiteral("Alt+O")));
        QCOMPARE(button(calculator, "quitButton")->shortcut(),
                 QKeySequence(QStringLiteral("Alt+K")));
        QCOMPARE(edit(calculator, "customVoltageEdit")->maxLength(),
                 std::numeric_limits<int>::max());
    }

    void everyCaptionFitsItsControlInTheResolvedFont() {
        // QFontInfo tells which font was really found, and font() which was asked for. Checking
        // both fails on a substitute as well as on a request for some other family.
        QCOMPARE(QFontInfo(radio(calculator, "battery1500Option")->font()).family(),
                 QStringLiteral("Carlito"));
        // Named outright: Qt searches the whole font list for a family it
        // cannot find before it tries a stand-in.
        QCOMPARE(radio(calculator, "battery1500Option")->font().family(),
                 QStringLiteral("Carlito"));
        QCOMPARE(QFontInfo(radio(calculator, "battery1500Option")->font()).pixelSize(), 11);
        QCOMPARE(QFontInfo(label(calculator, "resultLine")->font()).family(),
                 QStringLiteral("Liberation Serif"));
        QCOMPARE(QFontInfo(label(calculator, "resultLine")->font()).pixelSize(), 19);
        QVERIFY(QFontInfo(label(calculator, "resultLine")->font()).bold());
        QCOMPARE(label(calculator, "resultLine")->palette().color(QPalette::WindowText),
                 QColor(Qt::black));
        QCOMPARE(QFontInfo(label(helpWindow(), "firstParagraph")->font()).pixelSize(), 16);

        // The room is what the style leaves beside the round indicator, not the full width of the
        // control, so a caption running past the edge is caught.
        for (QRadioButton* radio : calculator->findChildren<QRadioButton*>()) {
            QStyleOptionButton option;
            option.initFrom(radio);
            const QRect text =
                radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
            QVERIFY2(radio->fontMetrics().horizontalAdvance(radio->text()) <= text.width(),
                     qPrintable(radio->text()));
        }
        // The list is evaluated before the loop variable comes into scope, so label(...) in it is
        // the helper function, while inside the loop the same name is the pointer.
        for (QLabel* label :
             {label(calculator, "resultCaption"), label(calculator, "millivoltsLabel")})
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
        for (QPushButton* button : calculator->findChildren<QPushButton*>())
            if (button->window() == calculator)  // not those of the windows it owns
                QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
        // About the widest sentence the line must hold: the lowest 32-bit voltage with a red LED
        // and 1 mA, (-2147483648 - 1650) / 1 = -2147485298.
        label(calculator, "resultLine")
            ->setText(QStringLiteral("Odpor rezistoru je -2147485298.00 Ohmů."));
        QVERIFY(label(calculator, "resultLine")
                    ->fontMetrics()
                    .horizontalAdvance(label(calculator, "resultLine")->text()) <=
                label(calculator, "resultLine")->width());
    }

    // A desktop switched to a dark palette while the program runs: the
    // designed colours give way where they would vanish and come back after.
    void designedColoursFollowTheDesktopsPalette() {
        // The desktop's palette is the starting point, so the roles not listed below stay light.
        // setColor without a group changes the active, inactive and disabled colours together.
        const QPalette light = QApplication::palette();
        QPalette dark = light;
        for (const auto& [role, colour] : {std::pair{QPalette::Window, QColor(0x32, 0x32, 0x32)},
                                           {QPalette::Button, QColor(0x3a, 0x3a, 0x3a)},
                                           {QPalette::WindowText, QColor(0xee, 0xee, 0xee)},
                                           {QPalette::ButtonText, QColor(0xdd, 0xdd, 0xdd)}})
            dark.setColor(role, colour);
        const QList<std::tuple<QWidget*, QPalette::ColorRole, QColor>> designed{
            {label(calculator, "resultLine"), QPalette::WindowText, Qt::black},
            {label(calculator, "resultCaption"), QPalette::WindowText, QColor(0, 0, 128)},
            {button(calculator, "okButton"), QPalette::ButtonText, Qt::black},
        };
        // It reaches the window as a change of its palette.
        calculator->setPalette(dark);
        // On the window ground of 0x32 in each channel, black reaches a contrast of only about
        // 1.6:1 and navy about 1.3:1, so each control must take the dark palette's own text
        // colour. Both groups are compared, or the text could change when the window loses the
        // focus.
        for (const auto& [widget, role, colour] : designed) {
            QCOMPARE(widget->palette().color(QPalette::Active, role), dark.color(role));
            QCOMPARE(widget->palette().color(QPalette::Inactive, role), dark.color(role));
        }
        calculator->setPalette(QPalette());  // back to the desktop's light one
        for (const auto& [widget, role, colour] : designed) {
            QCOMPARE(widget->palette().color(QPalette::Active, role), colour);
            QCOMPARE(widget->palette().color(QPalette::Inactive, role), colour);
        }
    }

    // The extremes follow from the formula: (1 + 0.05) / (0 + 0.05) = 21 for black and white, and
    // 1 for equal colours.
    void contrastRatiosAreWcags() {
        QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(ContrastRatio(Qt::white, Qt::white), 1.0);
        // Published figures: navy on white 16.0:1, #777 on white 4.48:1.
        QVERIFY(qAbs(ContrastRatio(QColor(0, 0, 128), Qt::white) - 16.0) < 0.01);
        QVERIFY(qAbs(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white) - 4.48) < 0.01);
    }

    // Navy, the caption's designed colour, stays on a mid-grey ground only
    // while it reads at 4.5:1 or better.
    void designedColourKeptOnlyWhereItIsReadable_data() {
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<bool>("kept");
        // The two greys lie just above and just below the 4.5 limit, so a limit set slightly wrong
        // would fail one of the rows.
        QTest::newRow("4.70:1") << QColor(0x8b, 0x8b, 0x8b) << true;
        QTest::newRow("4.28:1") << QColor(0x84, 0x84, 0x84) << false;
    }
    void designedColourKeptOnlyWhereItIsReadable() {
        QFETCH(QColor, ground);
        QFETCH(bool, kept);
        const QColor navy(0, 0, 128);
        const double ratio = ContrastRatio(navy, ground);
        // Confirms first that the row still lies near the limit on its intended side; otherwise
        // the check of the label's colour could pass without testing the limit.
        QVERIFY2(kept ? ratio >= 4.5 && ratio < 4.8 : ratio < 4.5 && ratio > 4.2,
                 qPrintable(QString::number(ratio)));
        QPalette grey = QApplication::palette();
        grey.setColor(QPalette::Window, ground);
        // White text makes the outcome visible: the caption shows navy if its designed colour was
        // kept and white if it gave way to the palette.
        grey.setColor(QPalette::WindowText, Qt::white);
        calculator->setPalette(grey);
        const QColor shown = label(calculator, "resultCaption")
                                 ->palette()
                                 .color(QPalette::Active, QPalette::WindowText);
        calculator->setPalette(QPalette());
        QCOMPARE(shown, kept ? navy : QColor(Qt::white));
    }

    void helpTextReadsAsOnePassageWithNothingHidden() {
        // The first paragraph must end above the second, which must fit its own area.
        QLabel* firstParagraph = label(helpWindow(), "firstParagraph");
        QLabel* secondParagraph = label(helpWindow(), "secondParagraph");
        const QRect first = firstParagraph->contentsRect();
        // The text is wrapped to the label's width, but the rectangle returned may be higher than
        // the label, which is how an overflow is seen. It is in the label's own coordinates, so
        // y() is added before it is compared with the second paragraph.
        const QRect firstText = firstParagraph->fontMetrics().boundingRect(
            first, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, firstParagraph->text());
        QVERIFY2(firstParagraph->y() + firstText.bottom() < secondParagraph->y(),
                 qPrintable(QString::number(firstText.bottom())));
        const QRect secondText = secondParagraph->fontMetrics().boundingRect(
            secondParagraph->contentsRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
            secondParagraph->text());
        QVERIFY2(secondText.height() <= secondParagraph->height(),
                 qPrintable(QString::number(secondText.height())));
        // The second paragraph paints its own ground, so anything of the first reaching under it
        // would be covered.
        QVERIFY(secondParagraph->autoFillBackground());
        // The measurement above assumed text starting at the top; with another alignment its lower
        // edge would mean nothing.
        QVERIFY(firstParagraph->alignment() & Qt::AlignTop);

        QLabel* about = label(aboutWindow(), "paragraph");
        const QRect aboutText = about->fontMetrics().boundingRect(
            about->contentsRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
            about->text());
        QVERIFY2(aboutText.height() <= about->height(),
                 qPrintable(QString::number(aboutText.height())));
    }

    void tooltipsOnlyOnTheSixControls() {
        QCOMPARE(qApp->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
        const QList<std::pair<QWidget*, QString>> expected{
            {label(calculator, "resultLine"), "Zde se zobrazí výsledek výpočtu"},
            {button(calculator, "okButton"), "Stiskem tohoto tlačítka vypočítáte odpor rezistoru"},
            {button(calculator, "pinoutButton"), "Zobrazí okno s obrázkem LED diody"},
            {button(calculator, "helpButton"), "Nápověda k tomuto programu"},
            {button(calculator, "aboutButton"), "Něco o programu..."},
            {button(calculator, "quitButton"), "Ukončení programu"},
        };
        // Each non-empty tooltip adds one. The search takes in each widget below the calculator,
        // so a tooltip on a control outside the list is caught by the count.
        int withTooltip = 0;
        for (QWidget* widget : calculator->findChildren<QWidget*>())
            withTooltip += !widget->toolTip().isEmpty();
        QCOMPARE(withTooltip, 6);
        for (const auto& [widget, tip] : expected) {
            QCOMPARE(widget->toolTip(), tip);
            QCOMPARE(widget->toolTipDuration(), 2500);
        }
    }

    // The fields stand beside options with nearly the same caption, so only their accessible names
    // say which is the voltage and which the current.
    void customFieldsAreToldApartByAssistiveTechnology() {
        QVERIFY(!edit(calculator, "customVoltageEdit")->accessibleName().isEmpty());
        QVERIFY(!edit(calculator, "customCurrentEdit")->accessibleName().isEmpty());
        QVERIFY(edit(calculator, "customVoltageEdit")->accessibleName() !=
                edit(calculator, "customCurrentEdit")->accessibleName());
        QVERIFY(label(calculator, "resultLine")
                    ->accessibleName()
                    .isEmpty());  // it reads out the sentence itself
        // The explanation goes into the description because a name set on the label would be read
        // out in place of the sentence it shows.
        QVERIFY(!label(calculator, "resultLine")->accessibleDescription().isEmpty());
    }

    // The calculator is a main window, not a dialog, and its result line a
    // notification, which a screen reader speaks wherever the focus is.
    void screenReadersAreToldTheRoles() {
        QCOMPARE(QAccessible::queryAccessibleInterface(calculator)->role(), QAccessible::Window);
        QCOMPARE(QAccessible::queryAccessibleInterface(pinoutWindow())->role(),
                 QAccessible::Dialog);
        // Fetched before the calculation and asked again after it: the interface reads from the
        // label at the time of the call, so it gives the new sentence.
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
            // For each label the loop asks for the line at an offset and goes on from that line's
            // end. A line must start exactly at the offset asked for, which rules out gaps and
            // overlaps, and must not be empty, which also keeps the loop moving.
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
                // A wrapped line usually ends in the space it was broken at, which may have no
                // place in the drawing. The last visible character is used: a line "abc " starting
                // at 10 gives 10 + 3 - 1 = 12.
                const int lastInk = start + int(line.trimmed().size()) - 1;
                const QRect last = text->characterRect(lastInk);
                // Equal tops at both ends mean that the reported line really is one drawn line.
                // The rectangles are in screen coordinates, hence mapToGlobal for the label below.
                QCOMPARE(first.top(), last.top());
                QVERIFY2(QRect(label->mapToGlobal(QPoint(0, 0)), label->size())
                             .contains(first.united(last)),
                         qPrintable(line));
                // The way back: the point at the middle of a character must lead to the same
                // offset.
                QCOMPARE(text->offsetAtPoint(first.center()), start);
            }
            QCOMPARE(whole, label->text());
            // One or two lines would mean that the text had not been split where the narrow label
            // wraps it.
            QVERIFY2(lines >= 3, qPrintable(QString::number(lines)));
        }
    }

    void drawsAtTheScreensPixelRatio() {
        const QPixmap picture = calculator->grab();
        const qreal ratio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                : 1.0;
        // grab() counts device pixels: 914 x 530 at a scale factor of 2, where the widgets' own
        // geometry stays 457 x 265.
        QCOMPARE(picture.size(), QSize(457, 265) * ratio);
        QCOMPARE(button(calculator, "okButton")->geometry(),
                 QRect(0, 136, 457, 25));  // logical pixels

        // The pictures are drawn for the screen's resolution, not scaled up.
        const QString suffix = ratio == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png");
        const QPixmap pinout = label(pinoutWindow(), "picture")->pixmap();
        QCOMPARE(pinout.devicePixelRatio(), ratio);
        // Both images are brought to one format, so that the pixels decide and not the way they
        // are stored. The picture is opaque and can do without alpha; the glyphs below are
        // compared with theirs.
        QCOMPARE(pinout.toImage().convertToFormat(QImage::Format_RGB32),
                 QImage(":/led-pinout" + suffix).convertToFormat(QImage::Format_RGB32));
        const QList<std::pair<QPushButton*, QString>> glyphs{
            {button(calculator, "okButton"), "check"},
            {button(calculator, "pinoutButton"), "led-glyph"},
            {button(calculator, "helpButton"), "help"},
            {button(calculator, "aboutButton"), "ignore"},
            {button(calculator, "quitButton"), "door"},
            {button(pinoutWindow(), "closeButton"), "check-red"},
            {button(pinoutWindow(), "printButton"), "printer"},
            {button(helpWindow(), "okButton"), "check"},
        };
        for (const auto& [button, name] : glyphs) {
            // The ratio is passed in, so the icon has to supply the image for that resolution.
            // Comparing it with the file shows it was not scaled from the other one.
            const QPixmap glyph = button->icon().pixmap(button->iconSize(), ratio);
            QCOMPARE(glyph.devicePixelRatio(), ratio);
            QCOMPARE(
                glyph.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                QImage(":/" + name + suffix).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
    }

    // The sizes a title bar or a task switcher shows; the larger ones come
    // from the installed icon theme and are not compiled in.
    void everyWindowHasTheProgramIconUpTo64Pixels() {
        const QList<QSize> sizes{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
        QVERIFY(!QFile::exists(QStringLiteral(":/icons/128.png")));
        QVERIFY(!QFile::exists(QStringLiteral(":/icons/256.png")));
        for (QWidget* window : std::initializer_list<QWidget*>{calculator, pinoutWindow(),
                                                               helpWindow(), aboutWindow()}) {
            const QIcon icon = window->windowIcon();
            // Exactly these sizes in this order: one too many would mean a larger picture had been
            // compiled in, one too few that some size is made by scaling.
            QCOMPARE(icon.availableSizes(), sizes);
            for (const QSize& size : sizes) {
                const QImage image = icon.pixmap(size, 1.0).toImage();
                // Transparent around its rounded corners, not on a square ground.
                QVERIFY(image.pixelColor(0, 0).alpha() < 64);
                QCOMPARE(image.pixelColor(size.width() / 2, size.height() / 2).alpha(), 255);
                // The same drawing the desktop's menu shows.
                QCOMPARE(image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                         QImage(QStringLiteral(":/icons/%1.png").arg(size.width()))
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied));
            }
        }
    }

    // Where the windows draw their own title bar (on Wayland without the
    // compositor's frames): frameless, each window with its own buttons and
    // its whole title in the bar, above its client area as designed.
    void ownTitleBarSitsAboveTheDesignedClientArea() {
        // Taken before setWanted(true), because this call builds the three other windows and they
        // have to be without a bar. They are the model the barred ones are measured against.
        const QList<ProgramWindow*> plainWindows{calculator, pinoutWindow(), helpWindow(),
                                                 aboutWindow()};
        TitleBar::setWanted(true);
        // The setting is static and outlives this test, and a failed check returns early; the
        // guard takes it back in either case. Being declared before the barred calculator, it runs
        // after that has been destroyed.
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
            // The calculator's client area of 457 x 265 becomes 459 wide, and 267 plus the bar's
            // height high: a border pixel on each side and the bar on top.
            QCOMPARE(window->size(), plain->size() + QSize(2, 2 + bar->height()));
            QCOMPARE(window->minimumSize(), window->maximumSize());
            QCOMPARE(bar->geometry(), QRect(1, 1, window->width() - 2, bar->height()));
            for (const QWidget* control : plain->findChildren<QWidget*>()) {
                // Controls of windows owned by this one are left to their own turn, and those
                // without a name cannot be matched. Positions are taken from the client area's
                // corner, so the bar and border do not count as a shift.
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
                // Buttons that took the focus would become extra stops in the windows' tab order.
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
        // Finds a title bar button by its accessible name. Null means that the window has no bar
        // or the bar no such button.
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
            // Queued before open() is called, because the menu holds that call until it is closed;
            // the timer fires in the menu's own event loop, collects the entries and closes it. If
            // no menu is up, the list stays empty and the comparison fails.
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
        // "Minimalizovat" has no shortcut, so its entry ends in the bare space. Separators are
        // skipped.
        const QStringList mainMenu({"Minimalizovat ", "Zavřít Alt+F4"});
        QCOMPARE(menuOpenedBy([bar] {
                     QTest::mousePress(const_cast<TitleBar*>(bar), Qt::LeftButton, {},
                                       QPoint(10, bar->height() / 2));
                 }),
                 mainMenu);
        QPushButton* ok = button(&barred, "okButton");
        ok->setFocus();
        // Plain Space would press the focused button; with Alt the key must reach the window and
        // open the menu instead.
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
        // Acts on the first visible message box and then no more, as question is set from there
        // on. Should the bar's button be missing or do nothing, the box is rejected, so
        // confirmQuit() returns and the checks afterwards report the fault.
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
        // The box has to exist still after confirmQuit() has returned, hidden; the QPointer would
        // be null had it been deleted. The calculator being visible is what shows that the answer
        // was No.
        QVERIFY(question && !question->isVisible() && barred.isVisible());
        QVERIFY(question->windowFlags() & Qt::FramelessWindowHint);
        const auto* questionBar = question->findChild<TitleBar*>();
        QVERIFY(questionBar);
        QCOMPARE(questionBar->shownTitle(), QStringLiteral("Warning"));
        QVERIFY(control(question, "qt_msgbox_label")->y() >= questionBar->geometry().bottom());

        QSignalSpy finished(&barred, &QDialog::finished);
        // Nothing answers a question at this point: the bar's close button finishes the calculator
        // at once, where Escape and the quit button ask first.
        QTest::mouseClick(barButton(&barred, "Zavřít"), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);  // which ends the program
        QVERIFY(!barred.isVisible());
    }

private:
    // One printer serves each calculator built here. As a member it outlives them, and a test can
    // emit its signal to play a failed print.
    Printer printer_;  // never asked to print here
};

// Supplies main() with a QApplication, the one initTestCase sets up. The class is declared in a
// source file, so its generated meta-object code has to be included below.
QTEST_MAIN(WindowsTest)
#include "WindowsTest.moc"
