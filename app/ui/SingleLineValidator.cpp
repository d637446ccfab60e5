#include "SingleLineValidator.h"

#include <QRegularExpression>
#include <algorithm>

QValidator::State SingleLineValidator::validate(QString& input, int& position) const {
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    // The field never holds a line break, so the first one came with the text
    // just inserted, which ends at the cursor: from there on to the cursor
    // are that text's other lines.
    const qsizetype first = input.indexOf(lineBreak);
    if (first >= 0) {
        input.remove(first, std::max<qsizetype>(position, first + 1) - first);
        position = int(first);
        // A line break left after the cursor (the field's text set as a whole).
        const qsizetype rest = input.indexOf(lineBreak);
        if (rest >= 0) input.truncate(rest);
    }
    return Acceptable;
}
