// Keeps a single-line field on one line.
#pragma once

#include <QValidator>

// A text pasted or dropped into the field keeps only its first line, as a
// single-line field has always taken it: a cell copied from a spreadsheet or
// a line from a terminal ends with a line break that nobody could see or
// delete in the field.  Typed text is accepted as it stands.
class SingleLineValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
};
