#include "DesignedFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

// The designed face, or Carlito, the narrow Debian font whose metrics keep
// every caption inside its control at the designed size, where the designed
// face is not installed (Debian has none).  The installed one is named
// outright: for a family it cannot find, Qt has fontconfig sort every font
// by likeness before it tries the stand-in, some 6 % of the work up to the
// first frame.  With neither installed, that search picks the face.  A
// family is looked up by its name, as Qt's matching does (hasFamily() would
// first have fontconfig rewrite the name, at a cost of its own).
QString designedFamily() {
    static const QString family = [] {
        const QString designed = QStringLiteral("MS Sans Serif");
        for (const QString& candidate : {designed, QStringLiteral("Carlito")})
            if (!QFontDatabase::styles(candidate).isEmpty()) return candidate;
        return designed;
    }();
    return family;
}

}  // namespace

QFont DesignedFont() {
    QFont font(designedFamily());
    font.setPixelSize(11);
    return font;
}
