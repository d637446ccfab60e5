// The calculator driven through its widgets on the offscreen platform: the
// options and custom fields, OK, the error box and the quit question.

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <ctime>
#include <functional>
#include <utility>

#include "CalculatorFixture.h"
#include "Controls.h"
#include "ModalAnswer.h"
#include "Presets.h"
#include "ui/ErrorBox.h"
#include "ui/OptionButton.h"

namespace {

// CPU time this thread has used.
qint64 threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// The calculator's option with this caption.
QRadioButton* option(const QString& caption) {
    for (QRadioButton* radio : calculator->findChildren<QRadioButton*>())
        if (radio->text() == caption) return radio;
    return nullptr;
}

// Each option by its caption with what the program says it stands for: the
// battery's or the LED's voltage in mV, the current in mA; a custom option
// stands for its field.
constexpr int kCustom = -1;
struct StatedOption {
    const char* group;
    const char* caption;
    int value;
};
constexpr StatedOption kStatedOptions[] = {
    {"batteryBox", "1500 mV - tužková baterie", 1500},
    {"batteryBox", "3000 mV - 2 tužkové baterie", 3000},
    {"batteryBox", "4500 mV - plochá baterie", 4500},
    {"batteryBox", "Jiné:", kCustom},
    {"currentBox", "10 mA", 10},
    {"currentBox", "15 mA", 15},
    {"currentBox", "20 mA", 20},
    {"currentBox", "Jiný:", kCustom},
    {"colorBox", "Červená", 1650},
    {"colorBox", "Žlutá", 2000},
    {"colorBox", "Zelená", 3000},
};

// OK pressed, and the sentence it gives; or, where it brings up an error box,
// that box's message, the box closed.
QString calculated() {
    QString error;
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&error] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            error = "error box: " + box->text();
            box->reject();
        }
    });
    closer.start(0);
    QTest::mouseClick(button(calculator, "okButton"), Qt::LeftButton);
    return error.isEmpty() ? label(calculator, "resultLine")->text() : error;
}

}  // namespace

class CalculatorTest : public CalculatorFixture {
    Q_OBJECT

private slots:
    void enterRightAfterStartCalculatesTheDefaults() {
        QCOMPARE(QApplication::focusWidget(), radio(calculator, "battery1500Option"));
        QVERIFY(label(calculator, "resultLine")->text().isEmpty());
        QTest::keyClick(radio(calculator, "battery1500Option"), Qt::Key_Return);
        QCOMPARE(label(calculator, "resultLine")->text(), kDefaultsSentence);
    }

    // Options by their captions, as the user picks them.
    void calculatesFromTheCheckedOptionsAndSelectedFields_data() {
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
        row("3000 mV, red, 10 mA", v3000, "", "10 mA", "", "Červená", "135.00");
        row("4500 mV, yellow, 15 mA", v4500, "", "15 mA", "", "Žlutá", "166.67");
        row("3000 mV, green, 20 mA", v3000, "", "20 mA", "", "Zelená", " 0.00");
        row("4500 mV, red, 20 mA", v4500, "", "20 mA", "", "Červená", "142.50");
        row("custom 1650 mV, hex current", "Jiné:", "1650", "Jiný:", "$a", "Červená", " 0.00");
        row("custom, leading space", "Jiné:", " 1500", "10 mA", "", "Červená", "-15.00");
        row("unselected garbage", v1500, "garbage", "20 mA", "1.5", "Zelená", "-75.00");
    }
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
        QTest::keyClicks(edit(calculator, "customVoltageEdit"), voltage);
        QTest::keyClicks(edit(calculator, "customCurrentEdit"), milliamperes);
        for (QRadioButton* option : picked) QVERIFY(option->isChecked());  // typing checks nothing
        QTest::mouseClick(button(calculator, "okButton"), Qt::LeftButton);
        QCOMPARE(label(calculator, "resultLine")->text(),
                 "Odpor rezistoru je " + resistance + " Ohmů.");
    }

    // Each group offers every choice of the calculation once, each option
    // stated above: an option the calculation does not know, a choice with no
    // option, or two options for one choice fail.
    void offersEachChoiceOfTheCalculationOnce_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("choices");
        QTest::addColumn<int>("custom");
        QTest::newRow("battery") << "batteryBox" << int(ledovar::kBatteryChoices)
                                 << int(ledovar::bcCustom);
        QTest::newRow("current") << "currentBox" << int(ledovar::kCurrentChoices)
                                 << int(ledovar::ccCustom);
        QTest::newRow("colour") << "colorBox" << int(ledovar::kLedColors) << kCustom;
    }
    void offersEachChoiceOfTheCalculationOnce() {
        QFETCH(QString, group);
        QFETCH(int, choices);
        QFETCH(int, custom);
        QStringList stated, offered;
        QString customCaption;
        for (const StatedOption& option : kStatedOptions) {
            if (group != QLatin1String(option.group)) continue;
            stated << QString::fromUtf8(option.caption);
            if (option.value == kCustom) customCaption = stated.last();
        }
        QList<int> ids, expectedIds;
        for (int id = 0; id < choices; ++id) expectedIds << id;
        const QList<OptionButton*> options =
            control(calculator, group.toLatin1().constData())->findChildren<OptionButton*>();
        for (OptionButton* option : options) {
            offered << option->text();
            ids << option->choice();
            QCOMPARE(option->group()->id(option), option->choice());
            if (option->text() == customCaption) QCOMPARE(option->choice(), custom);
        }
        QCOMPARE(customCaption.isEmpty(), custom == kCustom);
        stated.sort();
        offered.sort();
        QCOMPARE(offered, stated);
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, expectedIds);
    }

    // Each preset option computes with its own value: a battery or a current
    // as its custom option given that value does; a colour gives 10 ohms from
    // a battery 100 mV above its voltage (from one of the very voltage, the
    // voltage's rounding to a double decides between " 0.00" and "-0.00").
    void eachOptionComputesWithItsOwnValue_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("value");
        for (const StatedOption& option : kStatedOptions)
            if (option.value != kCustom)
                QTest::newRow(option.caption) << QString::fromLatin1(option.group)
                                              << QString::fromUtf8(option.caption) << option.value;
    }
    void eachOptionComputesWithItsOwnValue() {
        QFETCH(QString, group);
        QFETCH(QString, caption);
        QFETCH(int, value);
        QRadioButton* picked = option(caption);
        QVERIFY(picked);
        if (group == "colorBox") {
            // 100 mV over the LED at the 10 mA checked at start.
            radio(calculator, "customVoltageOption")->click();
            edit(calculator, "customVoltageEdit")->setText(QString::number(value + 100));
            picked->click();
            QCOMPARE(calculated(), QStringLiteral("Odpor rezistoru je 10.00 Ohmů."));
            return;
        }
        const QString text = QString::number(value);
        const bool battery = group == "batteryBox";
        radio(calculator, battery ? "customVoltageOption" : "customCurrentOption")->click();
        edit(calculator, battery ? "customVoltageEdit" : "customCurrentEdit")->setText(text);
        const QString custom = calculated();
        picked->click();
        QCOMPARE(calculated(), custom);
    }

    // An option takes a click anywhere in its designed rectangle, not only on
    // its circle and caption: here at its far corners.
    void optionsTakeAClickAcrossTheirDesignedWidth_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("checkedBefore");
        const auto row = [](const char* name, int width, const char* checkedBefore) {
            QTest::newRow(name) << QString::fromLatin1(name) << width
                                << QString::fromLatin1(checkedBefore);
        };
        row("battery3000Option", 151, "battery1500Option");
        row("battery4500Option", 139, "battery1500Option");
        row("customVoltageOption", 49, "battery1500Option");
        row("yellowOption", 113, "redOption");
        row("greenOption", 113, "redOption");
        row("current15Option", 89, "current10Option");
        row("current20Option", 73, "current10Option");
        row("customCurrentOption", 41, "current10Option");
    }
    void optionsTakeAClickAcrossTheirDesignedWidth() {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(QString, checkedBefore);
        QRadioButton* clicked = radio(calculator, name.toLatin1().constData());
        QRadioButton* before = radio(calculator, checkedBefore.toLatin1().constData());
        QCOMPARE(clicked->size(), QSize(width, 17));
        for (const QPoint corner : {QPoint(width - 1, 0), QPoint(width - 1, 16)}) {
            QTest::mouseClick(before, Qt::LeftButton, {}, QPoint(6, 8));
            QVERIFY(before->isChecked());
            QTest::mouseClick(clicked, Qt::LeftButton, {}, corner);
            QVERIFY2(clicked->isChecked(),
                     qPrintable(QStringLiteral("at %1, %2").arg(corner.x()).arg(corner.y())));
        }
    }

    void anErrorShowsTheBoxAndKeepsThePreviousResult() {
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
        radio(calculator, "battery1500Option")->setChecked(true);
        radio(calculator, "customCurrentOption")->setChecked(true);
        edit(calculator, "customCurrentEdit")->setText(QStringLiteral("0"));
        const ModalAnswer zero = answerModal(
            [] { QTest::keyClick(edit(calculator, "customCurrentEdit"), Qt::Key_Return); },
            Qt::Key_Escape);
        QCOMPARE(zero.text, QStringLiteral("Floating point division by zero."));
        QCOMPARE(label(calculator, "resultLine")->text(), kDefaultsSentence);
        QVERIFY(calculator->isVisible());
    }

    void typedMarkupAndHugeTextsAreShownAsPlainText() {
        radio(calculator, "customVoltageOption")->setChecked(true);
        edit(calculator, "customVoltageEdit")->setText(QStringLiteral("<b>%s</b>"));
        const ModalAnswer markup =
            answerModal([] { QTest::mouseClick(button(calculator, "okButton"), Qt::LeftButton); },
                        Qt::Key_Return);
        QCOMPARE(markup.text, QStringLiteral("'<b>%s</b>' is not a valid integer value."));
        QCOMPARE(markup.shownText, markup.text);               // drawn as typed, not as a bold %s
        QCOMPARE(QApplication::activeModalWidget(), nullptr);  // gone after answering

        edit(calculator, "customVoltageEdit")->setText(QStringLiteral("Žlutá ů"));
        const ModalAnswer czech =
            answerModal([] { QTest::mouseClick(button(calculator, "okButton"), Qt::LeftButton); },
                        Qt::Key_Return);
        QCOMPARE(czech.text, QStringLiteral("'Žlutá ů' is not a valid integer value."));

        // A million characters pasted into the field, then OK.
        const QString huge(1'000'000, QLatin1Char('7'));
        QApplication::clipboard()->setText(huge);
        edit(calculator, "customVoltageEdit")->clear();
        QTest::keyClick(edit(calculator, "customVoltageEdit"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit(calculator, "customVoltageEdit")->text(), huge);
        QSize boxSize;
        QElapsedTimer sinceClick;
        qint64 shownAfterMs = -1, cpuMs = -1;
        const qint64 cpuAtClick = threadCpuMs();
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
        const QSize screen = QApplication::primaryScreen()->availableSize();
        QVERIFY(!boxSize.isEmpty());
        QVERIFY2(boxSize.width() <= screen.width() && boxSize.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(boxSize.width()).arg(boxSize.height())));
        QCOMPARE(ErrorBoxText("'" + huge + "' is not a valid integer value"),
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
        QTest::newRow("line feed") << "" << 0 << "3000\n"
                                   << "3000" << 4;
        QTest::newRow("carriage return, line feed") << "" << 0 << "3000\r\n"
                                                    << "3000" << 4;
        QTest::newRow("two lines, into a text") << "30" << 1 << "00\n99\n"
                                                << "3000" << 3;
        QTest::newRow("a line break first") << "3000" << 4 << "\n7"
                                            << "3000" << 4;
    }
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
            field->setFocus();
            field->setCursorPosition(cursor);
            QTest::keyClick(calculator->windowHandle(), Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(field->text(), after);
            QCOMPARE(field->cursorPosition(), cursorAfter);
        }
        QTest::keyClick(calculator->windowHandle(), Qt::Key_Return);
        QCOMPARE(label(calculator, "resultLine")->text(),
                 QStringLiteral("Odpor rezistoru je 135.00 Ohmů."));
    }

    void anyMessageReachesTheErrorBox() {
        const ModalAnswer shown =
            answerModal([] { ShowError(QStringLiteral("Disk full")); }, Qt::Key_Return);
        QCOMPARE(shown.title, QStringLiteral("Ledovar"));
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.text, QStringLiteral("Disk full."));
        QVERIFY(calculator->isVisible());
    }

    // With a screen reader running, Qt's accessibility bridge hands the key
    // that closed a message box back to it after it has closed (up to 100 ms
    // later): the box stays well beyond that before it is deleted, and is
    // deleted then.
    void aClosedMessageBoxOutlivesTheKeyThatClosedIt() {
        radio(calculator, "customVoltageOption")->setChecked(true);  // empty: the error box
        const std::pair<std::function<void()>, Qt::Key> boxes[] = {
            {[] { button(calculator, "okButton")->click(); }, Qt::Key_Return},
            {[] { button(calculator, "quitButton")->click(); }, Qt::Key_Escape},
        };
        for (const auto& [open, key] : boxes) {
            const QPointer<QWidget> box = answerModal(open, key).window;
            QTest::qWait(300);
            QVERIFY(box);
            QTRY_VERIFY_WITH_TIMEOUT(box.isNull(), 10000);
        }
        QVERIFY(calculator->isVisible());
    }

    void escAsksAndOnlyYesQuits() {
        QSignalSpy finished(calculator, &QDialog::finished);
        const ModalAnswer no = answerModal(
            [] { QTest::keyClick(radio(calculator, "battery1500Option"), Qt::Key_Escape); },
            Qt::Key_Escape);
        QCOMPARE(no.title, QStringLiteral("Warning"));
        QCOMPARE(no.text, QStringLiteral("Opravdu chcete ukončit program ?"));
        QCOMPARE(no.icon, QMessageBox::Warning);
        QVERIFY(calculator->isVisible());

        const ModalAnswer clicked = answerModal(
            [] { QTest::mouseClick(button(calculator, "quitButton"), Qt::LeftButton); }, Qt::Key_N);
        QCOMPARE(clicked.title, QStringLiteral("Warning"));
        QVERIFY(calculator->isVisible());
        QCOMPARE(finished.count(), 0);

        answerModal([] { QTest::keyClick(edit(calculator, "customCurrentEdit"), Qt::Key_Escape); },
                    Qt::Key_Return);
        QVERIFY(!calculator->isVisible());
        QCOMPARE(finished.count(), 1);
    }

    // Only Esc itself asks: with a modifier it is another key, which the
    // calculator leaves alone.
    void escWithAModifierAsksNothing_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Shift+Esc") << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Esc") << Qt::KeyboardModifiers(Qt::ControlModifier);
    }
    void escWithAModifierAsksNothing() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QStringList asked;
        QTimer answerer;  // a question asked all the same is answered No
        connect(&answerer, &QTimer::timeout, [&asked] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked << box->text();
                box->reject();
            }
        });
        answerer.start(1);
        QTest::keyClick(radio(calculator, "battery1500Option"), Qt::Key_Escape, modifiers);
        QVERIFY2(asked.isEmpty(), qPrintable(asked.join("; ")));
        QVERIFY(calculator->isVisible());
    }

    // Yes to the quit question ends the program's event loop, with the
    // pinout window open, even with Qt's own rule for the last window closed
    // turned off.
    void closingTheCalculatorEndsTheProgram() {
        QApplication::setQuitOnLastWindowClosed(false);
        const auto restore = qScopeGuard([] { QApplication::setQuitOnLastWindowClosed(true); });
        calculator->showPinout();
        QVERIFY(QTest::qWaitForWindowExposed(pinoutWindow()));
        QTimer stillRunning;  // the program that did not end, ended
        stillRunning.setSingleShot(true);
        connect(&stillRunning, &QTimer::timeout, [] { QApplication::exit(2); });
        stillRunning.start(15'000);
        QTimer::singleShot(0, calculator, [] {
            answerModal([] { button(calculator, "quitButton")->click(); }, Qt::Key_Return);
        });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!calculator->isVisible());
    }

    void theQuestionsButtonsReadYesAndNo() {
        const ModalAnswer answer =
            answerModal([] { button(calculator, "quitButton")->click(); }, Qt::Key_Escape);
        QCOMPARE(answer.buttons, QStringList({"&Yes", "&No"}));
        QCOMPARE(answer.defaultButton, QStringLiteral("&Yes"));
        QCOMPARE(answer.escapeButton, QStringLiteral("&No"));
        QVERIFY(calculator->isVisible());
    }

    // Enter, arriving at the window as a real key does, on a focused button
    // presses that button and nothing else: an empty "Jiné:" is checked, so
    // OK pressed too would open an error box afterwards.
    void enterOnAFocusedButtonPressesOnlyThatButton_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<Qt::Key>("answer");
        QTest::newRow("help") << "helpButton"
                              << "Nápověda" << Qt::Key_Return;
        QTest::newRow("about") << "aboutButton"
                               << "O autorovi" << Qt::Key_Return;
        QTest::newRow("quit, answered No") << "quitButton"
                                           << "Warning" << Qt::Key_Escape;
    }
    void enterOnAFocusedButtonPressesOnlyThatButton() {
        QFETCH(QString, name);
        QFETCH(QString, opens);
        QFETCH(Qt::Key, answer);
        radio(calculator, "customVoltageOption")->setChecked(true);
        const QString before = label(calculator, "resultLine")->text();
        int errorBoxes = 0;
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
        QTest::qWait(20);
        QCOMPARE(errorBoxes, 0);
        QCOMPARE(label(calculator, "resultLine")->text(), before);
        QVERIFY(calculator->isVisible());
    }
};

QTEST_MAIN(CalculatorTest)
#include "CalculatorTest.moc"
