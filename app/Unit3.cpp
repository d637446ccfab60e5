#include "Unit3.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* owner) : TForm(bsDialog, poScreenCenter, owner) {
    setupUi(this);
    // Full hinting keeps the glyphs of the second paragraph narrow enough for
    // it to take four lines, all inside its label.  (Designer files cannot
    // say this yet.)
    for (QLabel* label : {Label1, Label2}) {
        QFont font = label->font();
        font.setHintingPreference(QFont::PreferFullHinting);
        label->setFont(font);
    }
    connectClick(BitBtn1, &TForm3::BitBtn1Click);
}

void TForm3::BitBtn1Click() {
    close();
}
