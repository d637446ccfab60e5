#include "Unit1.h"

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
    input.Battery = RadioButton2->isChecked()   ? bc3000
                    : RadioButton3->isChecked() ? bc4500
                    : RadioButton4->isChecked() ? bcCustom
                                                : bc1500;
    input.VoltageText = Edit1->text().toStdString();
    input.Current = RadioButton9->isChecked()    ? cc15
                    : RadioButton10->isChecked() ? cc20
                    : RadioButton11->isChecked() ? ccCustom
                                                 : cc10;
    input.CurrentText = Edit2->text().toStdString();
    input.Color = RadioButton6->isChecked()   ? lcYellow
                  : RadioButton7->isChecked() ? lcGreen
                                              : lcRed;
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
