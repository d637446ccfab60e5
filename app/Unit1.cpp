#include "Unit1.h"

#include <QButtonGroup>
#include <QMessageBox>

#include "Accessibility.h"

#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

TForm1* Form1 = nullptr;

TForm1::TForm1() : TForm(bsSingle, poScreenCenter) {
    setupUi(this);
    // The result line's font is 19 pixels high; Designer files give fonts in
    // whole points only.
    QFont resultFont = Label1->font();
    resultFont.setPixelSize(19);
    Label1->setFont(resultFont);
    // Each group's options, numbered in the order the form lists them, are
    // the calculation's choices in the order it declares them.
    for (QButtonGroup* options : {BatteryOptions, CurrentOptions, ColorOptions}) {
        const QList<QAbstractButton*> buttons = options->buttons();
        for (int id = 0; id < buttons.size(); ++id) options->setId(buttons[id], id);
    }
    // A new sentence is spoken, wherever the focus is: it is the answer.
    MakeAnnouncing(Label1);
    setCancelButton(BitBtn5);
    connectClick(BitBtn1, &TForm1::BitBtn1Click);
    connectClick(BitBtn2, &TForm1::BitBtn2Click);
    connectClick(BitBtn3, &TForm1::BitBtn3Click);
    connectClick(BitBtn4, &TForm1::BitBtn4Click);
    connectClick(BitBtn5, &TForm1::BitBtn5Click);
}

TResistorInput TForm1::resistorInput() const {
    TResistorInput input;
    input.Battery = static_cast<TBatteryChoice>(BatteryOptions->checkedId());
    input.VoltageText = Edit1->text().toStdString();
    input.Current = static_cast<TCurrentChoice>(CurrentOptions->checkedId());
    input.CurrentText = Edit2->text().toStdString();
    input.Color = static_cast<TLedColor>(ColorOptions->checkedId());
    return input;
}

void TForm1::BitBtn1Click() {
    Label1->setText(QString::fromStdString(CalculateResistor(resistorInput())));
    Announce(Label1);
}

void TForm1::BitBtn2Click() {
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
}

void TForm1::BitBtn3Click() {
    Form3->exec();
}

void TForm1::BitBtn4Click() {
    Form4->exec();
}

void TForm1::BitBtn5Click() {
    QMessageBox question(QMessageBox::Warning, QStringLiteral("Warning"),
                         QStringLiteral("Opravdu chcete ukončit program ?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::Yes);
    question.setEscapeButton(QMessageBox::No);
    if (question.exec() == QMessageBox::Yes) close();
}
