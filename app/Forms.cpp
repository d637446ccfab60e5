#include "Forms.h"

void CreateForms() {
    Form1 = new TForm1;
    // The other windows belong to the calculator window, which they stay above.
    Form2 = new TForm2(Form1);
    Form3 = new TForm3(Form1);
    Form4 = new TForm4(Form1);
}

void DestroyForms() {
    // The owned windows first: deleting the calculator window would delete
    // them behind the backs of their global pointers.
    delete Form4;
    delete Form3;
    delete Form2;
    delete Form1;
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
}
