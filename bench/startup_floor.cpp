// The floor for the start-up benchmark: a bare Qt dialog of the calculator
// window's shape (3 group boxes with a radio button for each choice of the
// calculation, 2 edits, 3 labels, 5 buttons with glyphs), built in code with
// nothing else: no pictures, no fonts set, no other windows.
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "Presets.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.setFixedSize(457, 265);

    const QRect groups[] = {{0, 0, 161, 129}, {168, 0, 145, 129}, {320, 0, 137, 129}};
    const std::size_t options[] = {ledovar::kBatteryChoices, ledovar::kCurrentChoices,
                                   ledovar::kLedColors};
    for (int g = 0; g < 3; ++g) {
        auto* group = new QGroupBox(QStringLiteral("Skupina"), &window);
        group->setGeometry(groups[g]);
        for (int i = 0; i < static_cast<int>(options[g]); ++i) {
            auto* option = new QRadioButton(QStringLiteral("Volba"), group);
            option->setGeometry(8, 16 + 24 * i, 100, 17);
            option->setChecked(i == 0);
        }
        if (g < 2) (new QLineEdit(group))->setGeometry(56, 92, 65, 21);
    }
    for (int i = 0; i < 3; ++i)
        (new QLabel(QStringLiteral("Popisek"), &window))->setGeometry(8, 168 + 16 * i, 300, 13);

    QPixmap glyph(16, 16);
    glyph.fill(Qt::darkGreen);
    const QIcon icons[] = {
        QIcon(glyph), QIcon(glyph), window.style()->standardIcon(QStyle::SP_DialogHelpButton),
        window.style()->standardIcon(QStyle::SP_DialogCancelButton), QIcon(glyph)};
    for (int i = 0; i < 5; ++i) {
        auto* button = new QPushButton(icons[i], QStringLiteral("Tlačítko"), &window);
        button->setGeometry(i * 90, 232, 88, 33);
    }
    window.show();
    return application.exec();
}
