#include "DesignedFont.h"

#include <QFontDatabase>
#include <QStringList>

#include "platform/Platform.h"

namespace {

// The first of the designed face and its stand-ins (Platform.h) installed in
// a scalable form: a raster face keeps the size it was drawn for, cannot
// follow a display scale, and has only its code page's letters.  The
// installed one is named outright: for a family it cannot find, Qt has
// fontconfig sort every font by likeness before it tries the stand-in, some
// 6 % of the work up to the first frame.  With none installed, that search
// picks the face.  A family is looked up by its name, as Qt's matching does
// (hasFamily() would first have fontconfig rewrite the name, at a cost of its
// own); a family not installed has no styles, and is not scalable.
QString designedFamily() {
    static const QString family = [] {
        const QStringList candidates = WindowFontFamilies();
        for (const QString& candidate : candidates)
            if (QFontDatabase::isSmoothlyScalable(candidate)) return candidate;
        return candidates.first();
    }();
    return family;
}

}  // namespace

QFont DesignedFont() {
    QFont font(designedFamily());
    font.setPixelSize(11);
    return font;
}
