#include "HelpWindow.h"

HelpWindow::HelpWindow(QWidget* owner) : ProgramWindow(Frame::Dialog, Placement::Centred, owner) {
    ui.setupUi(this);
    // Full hinting keeps the glyphs of the second paragraph narrow enough for
    // it to take four lines, all inside its label.  (Designer files cannot
    // say this yet.)
    for (QLabel* label : {ui.firstParagraph, ui.secondParagraph}) {
        QFont font = label->font();
        font.setHintingPreference(QFont::PreferFullHinting);
        label->setFont(font);
    }
}
