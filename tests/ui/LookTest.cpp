// How the windows look on the offscreen platform: the designed geometry and
// tab order, fonts, captions that fit, colours, tooltips, pictures and icons.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>
#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

#include "CalculatorFixture.h"
#include "Controls.h"
#include "ModalAnswer.h"
#include "look/DesignedColors.h"

namespace {

// The mean difference of two images' channels, 0 to 255, the first scaled
// smoothly to the second's size.
double Difference(QImage first, QImage second) {
    first = first.scaled(second.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    second = second.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    for (int y = 0; y < second.height(); ++y)
        for (int x = 0; x < second.width(); ++x) {
            const QRgb a = first.pixel(x, y), b = second.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                   std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
        }
    return sum / (4.0 * second.width() * second.height());
}

}  // namespace

class LookTest : public CalculatorFixture {
    Q_OBJECT

private slots:
    void initTestCase() {
        CalculatorFixture::initTestCase();
        // The program reads its own pictures as PNG: building the windows,
        // their glyphs and the window icon included, loads no image format
        // plugin (each costs start-up time, some pull in large libraries).
        CalculatorWindow window(printer_);
        window.pinoutWindow();
        window.helpWindow();
        window.aboutWindow();
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("/imageformats/"));
    }

    void controlsHaveTheirDesignedGeometryAndTabOrder() {
        QCOMPARE(calculator->size(), QSize(457, 265));
        QCOMPARE(calculator->minimumSize(), calculator->maximumSize());
        QVERIFY(!(calculator->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(calculator->windowFlags() & Qt::WindowMinimizeButtonHint);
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
        QStringList walked{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(calculator->windowHandle(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked,
                 QStringList({"battery1500Option", "customVoltageEdit", "redOption",
                              "current10Option", "customCurrentEdit", "okButton", "pinoutButton",
                              "helpButton", "aboutButton", "quitButton", "battery1500Option"}));
        QList<QWidget*> order;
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

    // Every option, also one the geometry above does not name, sits in its
    // group's column: each 24 pixels below the one before, from the top, 17
    // pixels high, all inside the group.
    void everyOptionStacksInItsGroupsColumn_data() {
        QTest::addColumn<QString>("group");
        for (const char* group : {"batteryBox", "currentBox", "colorBox"})
            QTest::newRow(group) << QString::fromLatin1(group);
    }
    void everyOptionStacksInItsGroupsColumn() {
        QFETCH(QString, group);
        const QWidget* box = control(calculator, group.toLatin1().constData());
        QList<QRadioButton*> options = box->findChildren<QRadioButton*>();
        QVERIFY(!options.isEmpty());
        std::sort(options.begin(), options.end(),
                  [](const QRadioButton* a, const QRadioButton* b) { return a->y() < b->y(); });
        for (qsizetype i = 0; i < options.size(); ++i) {
            const QRect place = options[i]->geometry();
            QCOMPARE(place.x(), options.first()->x());
            QCOMPARE(place.y(), 24 + 24 * int(i));
            QCOMPARE(place.height(), 17);
            QVERIFY2(box->rect().contains(place), qPrintable(options[i]->objectName()));
        }
    }

    // Shift+Tab, like Tab, stops at each group's checked option, also at a
    // group no option of which has had the focus yet, and after an option
    // was pressed but the press taken away from it.
    void shiftTabVisitsTheCheckedOptions() {
        const auto walkBack = [](QWidget* from, int steps) {
            from->setFocus();
            QStringList walked{QApplication::focusWidget()->objectName()};
            for (int i = 0; i < steps; ++i) {
                QTest::keyClick(calculator->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
                walked << QApplication::focusWidget()->objectName();
            }
            return walked;
        };
        QCOMPARE(walkBack(edit(calculator, "customCurrentEdit"), 10),
                 QStringList({"customCurrentEdit", "current10Option", "redOption",
                              "customVoltageEdit", "battery1500Option", "quitButton", "aboutButton",
                              "helpButton", "pinoutButton", "okButton", "customCurrentEdit"}));

        QTest::mouseClick(radio(calculator, "greenOption"), Qt::LeftButton, {}, QPoint(6, 8));
        QRadioButton* yellow = radio(calculator, "yellowOption");
        QTest::mousePress(yellow, Qt::LeftButton, {}, QPoint(6, 8));
        QTest::mouseRelease(yellow, Qt::LeftButton, {}, QPoint(-20, 8));
        QVERIFY(radio(calculator, "greenOption")->isChecked());
        QCOMPARE(QApplication::focusWidget(), yellow);
        QCOMPARE(walkBack(radio(calculator, "current10Option"), 1),
                 QStringList({"current10Option", "greenOption"}));
    }

    void everyCaptionFitsItsControlInTheResolvedFont() {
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

        for (QRadioButton* radio : calculator->findChildren<QRadioButton*>()) {
            QStyleOptionButton option;
            option.initFrom(radio);
            const QRect text =
                radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
            QVERIFY2(radio->fontMetrics().horizontalAdvance(radio->text()) <= text.width(),
                     qPrintable(radio->text()));
        }
        for (QLabel* label :
             {label(calculator, "resultCaption"), label(calculator, "millivoltsLabel")})
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
        for (QPushButton* button : calculator->findChildren<QPushButton*>())
            if (button->window() == calculator)  // not those of the windows it owns
                QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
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

    // Navy, the caption's designed colour, stays on a mid-grey ground only
    // while it reads at 4.5:1 or better.
    void designedColourKeptOnlyWhereItIsReadable_data() {
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<bool>("kept");
        QTest::newRow("4.70:1") << QColor(0x8b, 0x8b, 0x8b) << true;
        QTest::newRow("4.28:1") << QColor(0x84, 0x84, 0x84) << false;
    }
    void designedColourKeptOnlyWhereItIsReadable() {
        QFETCH(QColor, ground);
        QFETCH(bool, kept);
        const QColor navy(0, 0, 128);
        const double ratio = ContrastRatio(navy, ground);
        QVERIFY2(kept ? ratio >= 4.5 && ratio < 4.8 : ratio < 4.5 && ratio > 4.2,
                 qPrintable(QString::number(ratio)));
        QPalette grey = QApplication::palette();
        grey.setColor(QPalette::Window, ground);
        grey.setColor(QPalette::WindowText, Qt::white);
        calculator->setPalette(grey);
        const QColor shown = label(calculator, "resultCaption")
                                 ->palette()
                                 .color(QPalette::Active, QPalette::WindowText);
        calculator->setPalette(QPalette());
        QCOMPARE(shown, kept ? navy : QColor(Qt::white));
    }

    // A theme may give the options a text colour of their own that does not
    // read, active or inactive (Qt 6.8's GTK theme: Adwaita's grey, 2.7:1):
    // they take the window's.  The theme's own stays where it reads.
    void optionTextReadsWhateverColourTheThemeGivesOptions_data() {
        QTest::addColumn<QColor>("themed");
        QTest::addColumn<bool>("kept");
        QTest::newRow("grey 2.7:1") << QColor(0x92, 0x95, 0x95) << false;
        QTest::newRow("dark blue") << QColor(0x10, 0x20, 0x60) << true;
    }
    void optionTextReadsWhateverColourTheThemeGivesOptions() {
        QFETCH(QColor, themed);
        QFETCH(bool, kept);
        const QPalette window = QApplication::palette();
        QPalette options = window;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            options.setColor(group, QPalette::WindowText, themed);
        QApplication::setPalette(options, "QRadioButton");
        CalculatorWindow themedWindow(printer_);
        themedWindow.ensurePolished();
        const QPalette shown = radio(&themedWindow, "battery1500Option")->palette();
        QApplication::setPalette(window, "QRadioButton");
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            QCOMPARE(shown.color(group, QPalette::WindowText),
                     kept ? themed : window.color(group, QPalette::WindowText));
            QVERIFY(ContrastRatio(shown.color(group, QPalette::WindowText),
                                  shown.color(group, QPalette::Window)) >= 4.5);
        }
    }

    // Qt 6.8's GTK theme greys an inactive window's texts until they no
    // longer read (2.9:1 in Adwaita): behind another window, every text of
    // the calculator still reads, in the colour it has when active.
    void inactiveWindowsTextsReadWhereTheThemeGreysThem() {
        const QPalette desktop = QApplication::palette();
        QPalette greyed = desktop;
        const QColor grey(0x91, 0x91, 0x91);
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            greyed.setColor(QPalette::Inactive, role, grey);
        QVERIFY(ContrastRatio(grey, greyed.color(QPalette::Inactive, QPalette::Window)) < 3);
        QApplication::setPalette(greyed);
        const auto restore = qScopeGuard([&desktop] { QApplication::setPalette(desktop); });
        CalculatorWindow greyedWindow(printer_);
        greyedWindow.ensurePolished();
        QStringList unreadable;
        for (QWidget* widget : greyedWindow.findChildren<QWidget*>()) {
            if (widget->window() != &greyedWindow ||
                !(qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)))
                continue;
            const QPalette& shown = widget->palette();
            const QColor ink = shown.color(QPalette::Inactive, widget->foregroundRole());
            if (ContrastRatio(ink, shown.color(QPalette::Inactive, widget->backgroundRole())) <
                    4.5 ||
                ink != shown.color(QPalette::Active, widget->foregroundRole()))
                unreadable << widget->objectName();
        }
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(", ")));
    }

    void helpTextReadsAsOnePassageWithNothingHidden() {
        // The first paragraph must end above the second, which must fit its own area.
        QLabel* firstParagraph = label(helpWindow(), "firstParagraph");
        QLabel* secondParagraph = label(helpWindow(), "secondParagraph");
        const QRect first = firstParagraph->contentsRect();
        const QRect firstText = firstParagraph->fontMetrics().boundingRect(
            first, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, firstParagraph->text());
        QVERIFY2(firstParagraph->y() + firstText.bottom() < secondParagraph->y(),
                 qPrintable(QString::number(firstText.bottom())));
        const QRect secondText = secondParagraph->fontMetrics().boundingRect(
            secondParagraph->contentsRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
            secondParagraph->text());
        QVERIFY2(secondText.height() <= secondParagraph->height(),
                 qPrintable(QString::number(secondText.height())));
        QVERIFY(secondParagraph->autoFillBackground());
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
        int withTooltip = 0;
        for (QWidget* widget : calculator->findChildren<QWidget*>())
            withTooltip += !widget->toolTip().isEmpty();
        QCOMPARE(withTooltip, 6);
        for (const auto& [widget, tip] : expected) {
            QCOMPARE(widget->toolTip(), tip);
            QCOMPARE(widget->toolTipDuration(), 2500);
        }
    }

    void drawsAtTheScreensPixelRatio() {
        const QPixmap picture = calculator->grab();
        const qreal ratio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                : 1.0;
        QCOMPARE(picture.size(), QSize(457, 265) * ratio);
        QCOMPARE(button(calculator, "okButton")->geometry(),
                 QRect(0, 136, 457, 25));  // logical pixels

        // The pictures are drawn for the screen's resolution, not scaled up:
        // above 100 % from the @2x ones, scaled down where the screen has
        // fewer pixels than they.
        const QString suffix = ratio > 1 ? QStringLiteral("@2x.png") : QStringLiteral(".png");
        const QPixmap pinout = label(pinoutWindow(), "picture")->pixmap();
        QCOMPARE(pinout.devicePixelRatio(), ratio > 1 ? 2.0 : 1.0);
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
            const QPixmap glyph = button->icon().pixmap(button->iconSize(), ratio);
            QVERIFY2(glyph.width() >= button->iconSize().width() * ratio &&
                         glyph.height() >= button->iconSize().height() * ratio,
                     qPrintable(name));
            const QImage picture(":/" + name + suffix);
            if (glyph.size() == picture.size()) {  // at 100 and 200 %, the picture itself
                QCOMPARE(glyph.devicePixelRatio(), ratio);
                QCOMPARE(glyph.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                         picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
                continue;
            }
            // Between them the @2x picture scaled down: far nearer to it than
            // to the small one scaled up.
            const double fromLarge = Difference(picture, glyph.toImage());
            const double fromSmall = Difference(QImage(":/" + name + ".png"), glyph.toImage());
            QVERIFY2(2 * fromLarge < fromSmall,
                     qPrintable(QStringLiteral("%1: %2 from the @2x picture, %3 from the small one")
                                    .arg(name)
                                    .arg(fromLarge)
                                    .arg(fromSmall)));
        }
    }

    // The calculator's title bar shows the window's own icon: the resistor
    // and the LED on black, 32 pixels in 16 colours.
    void calculatorShowsItsOwnIcon() {
        const QIcon icon = calculator->windowIcon();
        QCOMPARE(icon.availableSizes(), QList<QSize>({{32, 32}}));
        const QImage image = icon.pixmap(QSize(32, 32), 1.0).toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) colours << image.pixel(x, y);
        QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));
        for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
            QCOMPARE(image.pixelColor(corner), QColor(Qt::black));
        // The LED: pure red in its dome's middle, below the resistor.
        QCOMPARE(image.pixelColor(24, 21), QColor(Qt::red));
    }

    // The program icon, in the sizes a task switcher or another window's
    // title bar shows; the larger ones come from the installed icon theme
    // and are not compiled in.
    void theOtherWindowsAndTheProgramHaveTheProgramIconUpTo64Pixels() {
        const QList<QSize> sizes{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
        QVERIFY(!QFile::exists(QStringLiteral(":/icons/128.png")));
        QVERIFY(!QFile::exists(QStringLiteral(":/icons/256.png")));
        // The message boxes too: the error box (for an empty custom voltage)
        // and the quit question, answered No.
        radio(calculator, "customVoltageOption")->click();
        const ModalAnswer error =
            answerModal([] { button(calculator, "okButton")->click(); }, Qt::Key_Return);
        const ModalAnswer question =
            answerModal([] { button(calculator, "quitButton")->click(); }, Qt::Key_Escape);
        for (const QIcon& icon : {QApplication::windowIcon(), pinoutWindow()->windowIcon(),
                                  helpWindow()->windowIcon(), aboutWindow()->windowIcon(),
                                  error.window->windowIcon(), question.window->windowIcon()}) {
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

QTEST_MAIN(LookTest)
#include "LookTest.moc"
