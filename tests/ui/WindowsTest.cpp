// The windows driven through their widgets on the offscreen platform.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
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

#include "Forms.h"
#include "ModalAnswer.h"

namespace {

const QString kDefaultsSentence = QStringLiteral("Odpor rezistoru je -15.00 Ohmů.");

// CPU time this thread has used.
qint64 threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// The calculator's option with this caption.
QRadioButton* option(const QString& caption) {
    for (QRadioButton* radio : Form1->findChildren<QRadioButton*>())
        if (radio->text() == caption) return radio;
    return nullptr;
}

// Until the pinout window has the focus itself: it counts as active as soon
// as the calculator window that owns it is.
bool waitForFocus(QWidget* window) {
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

}  // namespace

class WindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        InitializeApplication(*qApp);
        // A run in a given locale must really have it: setlocale falls back to
        // "C" without a word when the locale is not installed.
        const QString expected = qEnvironmentVariable("LEDOVAR_EXPECT_LOCALE");
        if (!expected.isEmpty()) {
            const QString variable = expected.section('=', 0, 0);
            const int category = variable == "LC_NUMERIC" ? LC_NUMERIC : LC_CTYPE;
            QCOMPARE(QString::fromLatin1(setlocale(category, nullptr)), expected.section('=', 1));
        }
    }

    void init() {
        CreateForms();
        Form1->show();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    void cleanup() { DestroyForms(); }

    void enterRightAfterStartCalculatesTheDefaults() {
        QCOMPARE(QApplication::focusWidget(), Form1->RadioButton1);
        QVERIFY(Form1->Label1->text().isEmpty());
        QTest::keyClick(Form1->RadioButton1, Qt::Key_Return);
        QCOMPARE(Form1->Label1->text(), kDefaultsSentence);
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
        QTest::keyClicks(Form1->Edit1, voltage);
        QTest::keyClicks(Form1->Edit2, milliamperes);
        for (QRadioButton* option : picked) QVERIFY(option->isChecked());  // typing checks nothing
        QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
        QCOMPARE(Form1->Label1->text(), "Odpor rezistoru je " + resistance + " Ohmů.");
    }

    void anErrorShowsTheBoxAndKeepsThePreviousResult() {
        QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
        Form1->RadioButton4->setChecked(true);
        const ModalAnswer empty =
            answerModal([] { QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton); }, Qt::Key_Return);
        QCOMPARE(empty.title, QStringLiteral("Ledovar"));
        QCOMPARE(empty.text, QStringLiteral("'' is not a valid integer value."));
        QCOMPARE(empty.icon, QMessageBox::Critical);
        QCOMPARE(Form1->Label1->text(), kDefaultsSentence);

        Form1->RadioButton4->setChecked(false);
        Form1->RadioButton1->setChecked(true);
        Form1->RadioButton11->setChecked(true);
        Form1->Edit2->setText(QStringLiteral("0"));
        const ModalAnswer zero =
            answerModal([] { QTest::keyClick(Form1->Edit2, Qt::Key_Return); }, Qt::Key_Escape);
        QCOMPARE(zero.text, QStringLiteral("Floating point division by zero."));
        QCOMPARE(Form1->Label1->text(), kDefaultsSentence);
        QVERIFY(Form1->isVisible());
    }

    void typedMarkupAndHugeTextsAreShownAsPlainText() {
        Form1->RadioButton4->setChecked(true);
        Form1->Edit1->setText(QStringLiteral("<b>%s</b>"));
        const ModalAnswer markup =
            answerModal([] { QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton); }, Qt::Key_Return);
        QCOMPARE(markup.text, QStringLiteral("'<b>%s</b>' is not a valid integer value."));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);  // gone after answering

        Form1->Edit1->setText(QStringLiteral("Žlutá ů"));
        const ModalAnswer czech =
            answerModal([] { QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton); }, Qt::Key_Return);
        QCOMPARE(czech.text, QStringLiteral("'Žlutá ů' is not a valid integer value."));

        // A million characters pasted into the field, then OK.
        const QString huge(1'000'000, QLatin1Char('7'));
        QApplication::clipboard()->setText(huge);
        Form1->Edit1->clear();
        QTest::keyClick(Form1->Edit1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Form1->Edit1->text(), huge);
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
        QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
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
        // Appended rather than "'" + std::string: GCC 12 at -O3 reports a
        // false -Wrestrict overlap inside std::string's insert (GCC bug 105651).
        std::string message(1, '\'');
        message.append(huge.toStdString()).append("' is not a valid integer value");
        QCOMPARE(ErrorBoxText(message),
                 "'" + huge.first(59) + " … " + huge.last(29) + "' is not a valid integer value.");
    }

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
        QTest::newRow("emoji across the head's end") << "'" + sevens(58) + thumb + sevens(200) + "'"
                                                     << "'" + sevens(58) + " … " + sevens(59) + "'";
        QTest::newRow("emoji across the tail's start")
            << "'" + sevens(200) + thumb + sevens(58) + "'"
            << "'" + sevens(59) + " … " + sevens(58) + "'";
        QTest::newRow("accent after the head's last letter")
            << "'" + QString(59, QLatin1Char('e')) + QStringLiteral("\u0301") + sevens(200) + "'"
            << "'" + QString(58, QLatin1Char('e')) + " … " + sevens(59) + "'";
        QTest::newRow("letter with its accent across the tail's start")
            << "'" + sevens(200) + QStringLiteral("e\u0301") + sevens(58) + "'"
            << "'" + sevens(59) + " … " + sevens(58) + "'";
        QTest::newRow("joined family across the head's end")
            << "'" + sevens(55) + family + sevens(200) + "'"
            << "'" + sevens(55) + " … " + sevens(59) + "'";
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
        const QString isolated = QStringLiteral("'\u2068%1\u2069' is not a valid integer value.");
        QTest::newRow("Hebrew") << "שלום" << isolated.arg("שלום");
        QTest::newRow("Arabic and digits") << "مرحبا 12" << isolated.arg("مرحبا 12");
        QTest::newRow("right-to-left override") << "12\u202E" << isolated.arg("12\u202E");
        const QString hebrew(300, QChar(0x05E9));
        QTest::newRow("long Hebrew, cut")
            << hebrew << isolated.arg(hebrew.first(59) + " … " + hebrew.first(29));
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
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(100'000);
        layout.endLayout();
        const qreal start = line.cursorToX(0);
        const qreal end = line.cursorToX(text.size() - 1, QTextLine::Trailing);
        QVERIFY2(qAbs(start) < 0.5 && qAbs(end - line.naturalTextWidth()) < 0.5,
                 qPrintable(QStringLiteral("%1 from x = %2 to %3").arg(text).arg(start).arg(end)));
    }

    void anyErrorEscapingAHandlerReachesTheErrorBox() {
        const ModalAnswer outOfMemory =
            answerModal([] { RunHandler([] { throw std::bad_alloc(); }); }, Qt::Key_Return);
        QCOMPARE(outOfMemory.title, QStringLiteral("Ledovar"));
        QCOMPARE(outOfMemory.icon, QMessageBox::Critical);
        QCOMPARE(outOfMemory.text, QStringLiteral("std::bad_alloc."));
        const ModalAnswer other = answerModal(
            [] { RunHandler([] { throw std::runtime_error("Disk full"); }); }, Qt::Key_Return);
        QCOMPARE(other.text, QStringLiteral("Disk full."));
        QVERIFY(Form1->isVisible());
    }

    void escAsksAndOnlyYesQuits() {
        QSignalSpy finished(Form1, &QDialog::finished);
        const ModalAnswer no = answerModal(
            [] { QTest::keyClick(Form1->RadioButton1, Qt::Key_Escape); }, Qt::Key_Escape);
        QCOMPARE(no.title, QStringLiteral("Warning"));
        QCOMPARE(no.text, QStringLiteral("Opravdu chcete ukončit program ?"));
        QCOMPARE(no.icon, QMessageBox::Warning);
        QVERIFY(Form1->isVisible());

        const ModalAnswer clicked =
            answerModal([] { QTest::mouseClick(Form1->BitBtn5, Qt::LeftButton); }, Qt::Key_N);
        QCOMPARE(clicked.title, QStringLiteral("Warning"));
        QVERIFY(Form1->isVisible());
        QCOMPARE(finished.count(), 0);

        answerModal([] { QTest::keyClick(Form1->Edit2, Qt::Key_Escape); }, Qt::Key_Return);
        QVERIFY(!Form1->isVisible());
        QCOMPARE(finished.count(), 1);
    }

    void theQuestionsButtonsReadYesAndNo() {
        const ModalAnswer answer = answerModal([] { Form1->BitBtn5->click(); }, Qt::Key_Escape);
        QStringList buttons = answer.buttons;
        buttons.sort();
        QCOMPARE(buttons, QStringList({"&No", "&Yes"}));
        QCOMPARE(answer.defaultButton, QStringLiteral("&Yes"));
        QCOMPARE(answer.escapeButton, QStringLiteral("&No"));
        QVERIFY(Form1->isVisible());
    }

    void buttonsOpenHelpAndAbout() {
        const ModalAnswer help =
            answerModal([] { QTest::mouseClick(Form1->BitBtn3, Qt::LeftButton); }, Qt::Key_Return);
        QCOMPARE(help.window, static_cast<QWidget*>(Form3));
        QCOMPARE(help.title, QStringLiteral("Nápověda"));
        QVERIFY(!Form3->isVisible());

        const ModalAnswer about =
            answerModal([] { QTest::mouseClick(Form1->BitBtn4, Qt::LeftButton); }, Qt::Key_Space);
        QCOMPARE(about.window, static_cast<QWidget*>(Form4));
        QCOMPARE(about.title, QStringLiteral("O autorovi"));
        QVERIFY(!Form4->isVisible());

        // Enter on a focused button presses that button, not OK.
        Form1->BitBtn3->setFocus();
        const ModalAnswer focused =
            answerModal([] { QTest::keyClick(Form1->BitBtn3, Qt::Key_Return); }, Qt::Key_Return);
        QCOMPARE(focused.window, static_cast<QWidget*>(Form3));
        QVERIFY(Form1->Label1->text().isEmpty());
    }

    void windowsOverTheCalculatorAreAttachedToIt() {
        // What a window manager or a compositor keeps above the calculator.
        Form1->RadioButton4->setChecked(true);  // empty custom voltage: the error box
        const std::pair<std::function<void()>, Qt::Key> modals[] = {
            {[] { Form1->BitBtn3->click(); }, Qt::Key_Return},  // help
            {[] { Form1->BitBtn4->click(); }, Qt::Key_Return},  // about
            {[] { Form1->BitBtn1->click(); }, Qt::Key_Return},  // error box
            {[] { Form1->BitBtn5->click(); }, Qt::Key_N},       // quit question
        };
        for (const auto& [open, key] : modals) {
            const ModalAnswer answer = answerModal(open, key);
            QVERIFY(answer.window);
            QVERIFY2(answer.owner == Form1->windowHandle(), qPrintable(answer.title));
        }
        QVERIFY(Form1->isVisible());

        Form2->show();
        QCOMPARE(Form2->windowHandle()->transientParent(), Form1->windowHandle());
        QVERIFY(!Form2->isModal());
        Form2->hide();
    }

    void escLeavesHelpAndAboutOpen() {
        for (QPushButton* opener : {Form1->BitBtn3, Form1->BitBtn4}) {
            const ModalAnswer answer =
                answerModal([opener] { opener->click(); }, {Qt::Key_Escape, Qt::Key_Return});
            QVERIFY(answer.window);
            QVERIFY(answer.openUntilLastKey);
            QVERIFY(!answer.window->isVisible());
        }
        QCOMPARE(Form4->result(), int(QDialog::Accepted));  // its OK button's modal result
    }

    void pinoutWindowOpensOnceBesideAUsableCalculatorAndComesBackInPlace() {
        QVERIFY(!Form2->isVisible());  // created hidden at start-up
        QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
        QVERIFY(waitForFocus(Form2));
        QVERIFY(!Form2->isModal());
        QCOMPARE(Form2->pos(), QPoint(4, 179));
        QCOMPARE(QApplication::focusWidget(), Form2->BitBtn2);
        QCOMPARE(QApplication::topLevelWidgets().count(Form2), 1);

        // The calculator keeps working and leaves the pinout window alone.
        const QImage pinout = Form2->grab().toImage();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
        QCOMPARE(Form1->Label1->text(), kDefaultsSentence);
        QVERIFY(Form2->isVisible());
        QCOMPARE(Form2->grab().toImage(), pinout);

        // A second press only brings the same window to the front.
        Form2->move(40, 60);
        QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
        QVERIFY(waitForFocus(Form2));
        QCOMPARE(Form2->pos(), QPoint(40, 60));

        // OK hides it; it comes back where it was left.
        QTest::mouseClick(Form2->BitBtn2, Qt::LeftButton);
        QVERIFY(!Form2->isVisible());
        QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
        QVERIFY(waitForFocus(Form2));
        QCOMPARE(Form2->pos(), QPoint(40, 60));
        // So does the title bar's close button.
        QVERIFY(Form2->close());
        QVERIFY(!Form2->isVisible());
        QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
        QVERIFY(waitForFocus(Form2));
        QCOMPARE(Form2->pos(), QPoint(40, 60));
        QCOMPARE(Form2->grab().toImage(), pinout);
    }

    // The calculator, help and about windows open centred on the screen the
    // first time; later they open where the user left them.
    void windowsOpenCentredFirstThenWhereTheyWereLeft() {
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        const auto centred = [&screen](QWidget* window) {
            const QPoint off = window->frameGeometry().center() - screen.center();
            return qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1;
        };
        // Dragged by the user: the window system reports the new place.
        const QPoint dragged = screen.topLeft() + QPoint(13, 27);
        const auto drag = [&dragged](QWidget* window) {
            window->windowHandle()->setFramePosition(dragged);
            QTRY_COMPARE(window->frameGeometry().topLeft(), dragged);
        };
        QVERIFY2(centred(Form1),
                 qPrintable(QStringLiteral("%1, %2").arg(Form1->x()).arg(Form1->y())));
        drag(Form1);
        Form1->hide();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QCOMPARE(Form1->frameGeometry().topLeft(), dragged);

        for (TForm* window : std::initializer_list<TForm*>{Form3, Form4}) {
            answerModal([window] { window->exec(); }, Qt::Key_Return);
            QVERIFY2(centred(window), qPrintable(window->windowTitle()));
            window->show();  // the drag happens while it is open
            QVERIFY(QTest::qWaitForWindowExposed(window));
            drag(window);
            window->hide();
            Form1->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(Form1));
            answerModal([window] { window->exec(); }, Qt::Key_Return);
            QCOMPARE(window->frameGeometry().topLeft(), dragged);
        }
    }

    void pinoutWindowKeysPressOnlyTheFocusedButton() {
        Form2->show();
        Form2->activateWindow();
        QVERIFY(waitForFocus(Form2));
        QTest::keyClick(Form2->BitBtn2, Qt::Key_Escape);  // no cancel button
        QVERIFY(Form2->isVisible());
        QTest::keyClick(Form2->BitBtn2, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form2->BitBtn1);
        QVERIFY(!Form2->BitBtn2->isDefault());  // no default once it has lost the focus
        QTest::keyClick(Form2->BitBtn1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form2->BitBtn2);
        QTest::keyClick(Form2->BitBtn2, Qt::Key_Return);
        QVERIFY(!Form2->isVisible());
        QCOMPARE(Form2->BitBtn2->shortcut(), QKeySequence(QStringLiteral("Alt+O")));
        QCOMPARE(Form2->BitBtn1->shortcut(), QKeySequence(QStringLiteral("Alt+T")));
    }

    void pinoutWindowShowsTheLedPictureAboveItsButtons() {
        QCOMPARE(Form2->windowTitle(), QStringLiteral("Vývody LED diody"));
        QCOMPARE(Form2->size(), QSize(150, 185));
        QCOMPARE(Form2->minimumSize(), Form2->maximumSize());
        QVERIFY(!(Form2->windowFlags() &
                  (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(Form2->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(Form2->Image1->geometry(), QRect(0, 0, 150, 150));
        // The buttons share the pixel column x = 75.
        QCOMPARE(Form2->BitBtn2->geometry(), QRect(0, 152, 76, 33));
        QCOMPARE(Form2->BitBtn1->geometry(), QRect(75, 152, 75, 33));
        QCOMPARE(Form2->BitBtn2->text(), QStringLiteral("&OK"));
        QCOMPARE(Form2->BitBtn1->text(), QStringLiteral("&Tisk"));

        const QPixmap pixmap = Form2->Image1->pixmap();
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

    void controlsHaveTheirDesignedGeometryAndTabOrder() {
        QCOMPARE(Form1->size(), QSize(457, 265));
        QCOMPARE(Form1->minimumSize(), Form1->maximumSize());
        QVERIFY(!(Form1->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(Form1->windowFlags() & Qt::WindowMinimizeButtonHint);
        const QList<std::pair<QWidget*, QRect>> designed{
            {Form1->GroupBox1, {0, 0, 161, 129}},    {Form1->RadioButton3, {6, 72, 139, 17}},
            {Form1->Edit1, {56, 92, 65, 21}},        {Form1->Label3, {128, 96, 15, 13}},
            {Form1->GroupBox2, {320, 0, 137, 129}},  {Form1->GroupBox3, {168, 0, 145, 129}},
            {Form1->RadioButton11, {8, 96, 41, 17}}, {Form1->Edit2, {56, 92, 65, 21}},
            {Form1->BitBtn1, {0, 136, 457, 25}},     {Form1->Label2, {8, 168, 56, 13}},
            {Form1->Label1, {8, 184, 449, 25}},      {Form1->BitBtn2, {0, 232, 113, 33}},
            {Form1->BitBtn3, {120, 232, 105, 33}},   {Form1->BitBtn4, {232, 232, 105, 33}},
            {Form1->BitBtn5, {344, 232, 113, 33}},   {Form3->Label2, {8, 123, 305, 81}},
            {Form3->BitBtn1, {0, 219, 319, 25}},     {Form4->Label1, {7, 5, 213, 156}},
            {Form4->BitBtn1, {0, 171, 229, 25}},
        };
        for (const auto& [widget, rect] : designed) QCOMPARE(widget->geometry(), rect);
        QCOMPARE(Form3->size(), QSize(319, 244));
        QCOMPARE(Form4->size(), QSize(229, 196));

        // Tab walks battery, colour, current, then the buttons from OK to Konec.
        QList<QWidget*> order;
        for (QWidget* w = Form1->RadioButton1; order.size() < 20; w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus) order << w;
        QCOMPARE(order.indexOf(Form1->Edit1) < order.indexOf(Form1->RadioButton5), true);
        QCOMPARE(order.indexOf(Form1->RadioButton7) < order.indexOf(Form1->RadioButton8), true);
        const QList<QWidget*> buttons{Form1->BitBtn1, Form1->BitBtn2, Form1->BitBtn3,
                                      Form1->BitBtn4, Form1->BitBtn5};
        QCOMPARE(order.mid(order.indexOf(Form1->BitBtn1), 5), buttons);
        QVERIFY(Form1->BitBtn1->isDefault());
        // The access keys (pressed for real in the end-to-end test).
        QCOMPARE(Form1->BitBtn1->shortcut(), QKeySequence());
        QCOMPARE(Form1->BitBtn2->shortcut(), QKeySequence(QStringLiteral("Alt+V")));
        QCOMPARE(Form1->BitBtn3->shortcut(), QKeySequence(QStringLiteral("Alt+N")));
        QCOMPARE(Form1->BitBtn4->shortcut(), QKeySequence(QStringLiteral("Alt+O")));
        QCOMPARE(Form1->BitBtn5->shortcut(), QKeySequence(QStringLiteral("Alt+K")));
        QCOMPARE(Form1->Edit1->maxLength(), std::numeric_limits<int>::max());
    }

    void everyCaptionFitsItsControlInTheResolvedFont() {
        QCOMPARE(QFontInfo(Form1->RadioButton1->font()).family(), QStringLiteral("Carlito"));
        QCOMPARE(QFontInfo(Form1->RadioButton1->font()).pixelSize(), 11);
        QCOMPARE(QFontInfo(Form1->Label1->font()).family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(QFontInfo(Form1->Label1->font()).pixelSize(), 19);
        QVERIFY(QFontInfo(Form1->Label1->font()).bold());
        QCOMPARE(Form1->Label1->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(QFontInfo(Form3->Label1->font()).pixelSize(), 16);

        for (QRadioButton* radio : Form1->findChildren<QRadioButton*>()) {
            QStyleOptionButton option;
            option.initFrom(radio);
            const QRect text =
                radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
            QVERIFY2(radio->fontMetrics().horizontalAdvance(radio->text()) <= text.width(),
                     qPrintable(radio->text()));
        }
        for (QLabel* label : {Form1->Label2, Form1->Label3})
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
        for (QPushButton* button : Form1->findChildren<QPushButton*>())
            if (button->window() == Form1)  // not those of the windows it owns
                QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
        Form1->Label1->setText(QStringLiteral("Odpor rezistoru je -2147485298.00 Ohmů."));
        QVERIFY(Form1->Label1->fontMetrics().horizontalAdvance(Form1->Label1->text()) <=
                Form1->Label1->width());
    }

    // A desktop switched to a dark palette while the program runs: the
    // designed colours give way where they would vanish and come back after.
    void designedColoursFollowTheDesktopsPalette() {
        const QPalette light = QApplication::palette();
        QPalette dark = light;
        for (const auto& [role, colour] : {std::pair{QPalette::Window, QColor(0x32, 0x32, 0x32)},
                                           {QPalette::Button, QColor(0x3a, 0x3a, 0x3a)},
                                           {QPalette::WindowText, QColor(0xee, 0xee, 0xee)},
                                           {QPalette::ButtonText, QColor(0xdd, 0xdd, 0xdd)}})
            dark.setColor(role, colour);
        const QList<std::tuple<QWidget*, QPalette::ColorRole, QColor>> designed{
            {Form1->Label1, QPalette::WindowText, Qt::black},
            {Form1->Label2, QPalette::WindowText, QColor(0, 0, 128)},
            {Form1->BitBtn1, QPalette::ButtonText, Qt::black},
        };
        // It reaches the window as a change of its palette.
        Form1->setPalette(dark);
        for (const auto& [widget, role, colour] : designed) {
            QCOMPARE(widget->palette().color(QPalette::Active, role), dark.color(role));
            QCOMPARE(widget->palette().color(QPalette::Inactive, role), dark.color(role));
        }
        Form1->setPalette(QPalette());  // back to the desktop's light one
        for (const auto& [widget, role, colour] : designed) {
            QCOMPARE(widget->palette().color(QPalette::Active, role), colour);
            QCOMPARE(widget->palette().color(QPalette::Inactive, role), colour);
        }
    }

    void contrastRatiosAreWcags() {
        QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(ContrastRatio(Qt::white, Qt::white), 1.0);
        // Published figures: navy on white 16.0:1, #777 on white 4.48:1.
        QVERIFY(qAbs(ContrastRatio(QColor(0, 0, 128), Qt::white) - 16.0) < 0.01);
        QVERIFY(qAbs(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white) - 4.48) < 0.01);
    }

    void helpTextReadsAsOnePassageWithNothingHidden() {
        // The first paragraph must end above the second, which must fit its own area.
        const QRect first = Form3->Label1->contentsRect();
        const QRect firstText = Form3->Label1->fontMetrics().boundingRect(
            first, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, Form3->Label1->text());
        QVERIFY2(Form3->Label1->y() + firstText.bottom() < Form3->Label2->y(),
                 qPrintable(QString::number(firstText.bottom())));
        const QRect secondText = Form3->Label2->fontMetrics().boundingRect(
            Form3->Label2->contentsRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
            Form3->Label2->text());
        QVERIFY2(secondText.height() <= Form3->Label2->height(),
                 qPrintable(QString::number(secondText.height())));
        QVERIFY(Form3->Label2->autoFillBackground());
        QVERIFY(Form3->Label1->alignment() & Qt::AlignTop);

        const QRect aboutText = Form4->Label1->fontMetrics().boundingRect(
            Form4->Label1->contentsRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
            Form4->Label1->text());
        QVERIFY2(aboutText.height() <= Form4->Label1->height(),
                 qPrintable(QString::number(aboutText.height())));
    }

    void tooltipsOnlyOnTheSixControls() {
        QCOMPARE(qApp->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
        const QList<std::pair<QWidget*, QString>> expected{
            {Form1->Label1, "Zde se zobrazí výsledek výpočtu"},
            {Form1->BitBtn1, "Stiskem tohoto tlačítka vypočítáte odpor rezistoru"},
            {Form1->BitBtn2, "Zobrazí okno s obrázkem LED diody"},
            {Form1->BitBtn3, "Nápověda k tomuto programu"},
            {Form1->BitBtn4, "Něco o programu..."},
            {Form1->BitBtn5, "Ukončení programu"},
        };
        int withTooltip = 0;
        for (QWidget* widget : Form1->findChildren<QWidget*>())
            withTooltip += !widget->toolTip().isEmpty();
        QCOMPARE(withTooltip, 6);
        for (const auto& [widget, tip] : expected) {
            QCOMPARE(widget->toolTip(), tip);
            QCOMPARE(widget->toolTipDuration(), 2500);
        }
    }

    void customFieldsAreToldApartByAssistiveTechnology() {
        QVERIFY(!Form1->Edit1->accessibleName().isEmpty());
        QVERIFY(!Form1->Edit2->accessibleName().isEmpty());
        QVERIFY(Form1->Edit1->accessibleName() != Form1->Edit2->accessibleName());
        QVERIFY(Form1->Label1->accessibleName().isEmpty());  // it reads out the sentence itself
        QVERIFY(!Form1->Label1->accessibleDescription().isEmpty());
    }

    // The calculator is a main window, not a dialog, and its result line a
    // notification, which a screen reader speaks wherever the focus is.
    void screenReadersAreToldTheRoles() {
        QCOMPARE(QAccessible::queryAccessibleInterface(Form1)->role(), QAccessible::Window);
        QCOMPARE(QAccessible::queryAccessibleInterface(Form2)->role(), QAccessible::Dialog);
        QAccessibleInterface* result = QAccessible::queryAccessibleInterface(Form1->Label1);
        QCOMPARE(result->role(), QAccessible::Notification);
        QCOMPARE(QAccessible::queryAccessibleInterface(Form1->Label2)->role(),
                 QAccessible::StaticText);
        QCOMPARE(QAccessible::queryAccessibleInterface(Form2->Image1)->role(),
                 QAccessible::Graphic);
        QTest::keyClick(Form1->RadioButton1, Qt::Key_Return);
        QCOMPARE(result->text(QAccessible::Name), kDefaultsSentence);
    }

    // Wrapped texts are given to screen readers by the lines they are drawn
    // in: each line within its label, together the whole text.
    void screenReadersReadTheHelpByLines() {
        for (QLabel* label : {Form3->Label1, Form3->Label2, Form4->Label1}) {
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

    void drawsAtTheScreensPixelRatio() {
        const QPixmap picture = Form1->grab();
        const qreal ratio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                : 1.0;
        QCOMPARE(picture.size(), QSize(457, 265) * ratio);
        QCOMPARE(Form1->BitBtn1->geometry(), QRect(0, 136, 457, 25));  // logical pixels

        // The pictures are drawn for the screen's resolution, not scaled up.
        const QString suffix = ratio == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png");
        const QPixmap pinout = Form2->Image1->pixmap();
        QCOMPARE(pinout.devicePixelRatio(), ratio);
        QCOMPARE(pinout.toImage().convertToFormat(QImage::Format_RGB32),
                 QImage(":/led-pinout" + suffix).convertToFormat(QImage::Format_RGB32));
        const QList<std::pair<QPushButton*, QString>> glyphs{
            {Form1->BitBtn1, "check"},   {Form1->BitBtn2, "led-glyph"},
            {Form1->BitBtn3, "help"},    {Form1->BitBtn4, "ignore"},
            {Form1->BitBtn5, "door"},    {Form2->BitBtn2, "check-red"},
            {Form2->BitBtn1, "printer"}, {Form3->BitBtn1, "check"},
        };
        for (const auto& [button, name] : glyphs) {
            const QPixmap glyph = button->icon().pixmap(button->iconSize(), ratio);
            QCOMPARE(glyph.devicePixelRatio(), ratio);
            QCOMPARE(
                glyph.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                QImage(":/" + name + suffix).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
    }

    void everyWindowHasTheProgramIconInEverySize() {
        const QList<QSize> sizes{{16, 16}, {22, 22}, {24, 24},   {32, 32},
                                 {48, 48}, {64, 64}, {128, 128}, {256, 256}};
        for (QWidget* window : std::initializer_list<QWidget*>{Form1, Form2, Form3, Form4}) {
            const QIcon icon = window->windowIcon();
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
};

QTEST_MAIN(WindowsTest)
#include "WindowsTest.moc"
