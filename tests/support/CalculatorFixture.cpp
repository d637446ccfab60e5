/*
 * Sets up the application and checks its locale once per test class, then fills and clears the
 * shared calculator pointer around each test function; the helpers for the other windows go
 * through that pointer.
 */
#include "CalculatorFixture.h"

#include <QApplication>
#include <QtTest>
#include <clocale>

#include "Application.h"

QString setUpWidgetTests() {
    SetUpApplication(*qApp);
    const QString expected = qEnvironmentVariable("LEDOVAR_EXPECT_LOCALE");
    if (expected.isEmpty()) return QString();
    const QString variable = expected.section('=', 0, 0);
    // LC_NUMERIC=C compares the number format with C; a variable of another name is checked as the
    // character type.
    const int category = variable == "LC_NUMERIC" ? LC_NUMERIC : LC_CTYPE;
    // A null locale only asks for the setting in effect and changes nothing.
    QString actual = QString::fromLatin1(setlocale(category, nullptr));
    // Qt 6.8 makes a "C" character type its UTF-8 variant.
    if (expected.section('=', 1) == "C" && actual == "C.UTF-8") actual = QStringLiteral("C");
    return actual == expected.section('=', 1)
               ? QString()
               : QStringLiteral("%1 asked, %2 in effect").arg(expected, actual);
}

void CalculatorFixture::initTestCase() {
    const QString mismatch = setUpWidgetTests();
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void CalculatorFixture::init() {
    calculator = new CalculatorWindow(printer_);
    calculator->show();
    calculator->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(calculator));
}

void CalculatorFixture::cleanup() {
    delete calculator;
    calculator = nullptr;
}
