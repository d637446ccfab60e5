// The windows' font where the designed face is installed only as a bitmap
// face (Wine's "MS Sans Serif", fonts-wine): a bitmap face keeps the size
// it was drawn for, cannot follow a display scale and has only its code
// page's letters, so the stand-in is taken.  A program of its own: the
// choice is made once, at the first window.
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

#include "look/DesignedFont.h"

namespace {

const QString kBitmapFace = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");

}  // namespace

class DesignedFontTest : public QObject {
    Q_OBJECT

private slots:
    void aBitmapDesignedFaceGivesWayToItsStandIn() {
        if (!QFile::exists(kBitmapFace)) QSKIP("no bitmap MS Sans Serif (fonts-wine)");
        const int id = QFontDatabase::addApplicationFont(kBitmapFace);
        QVERIFY(id >= 0);
        QCOMPARE(QFontDatabase::applicationFontFamilies(id),
                 QStringList{QStringLiteral("MS Sans Serif")});
        QVERIFY(!QFontDatabase::isSmoothlyScalable(QStringLiteral("MS Sans Serif")));
        QCOMPARE(DesignedFont().family(), QStringLiteral("Carlito"));
        QCOMPARE(QFontInfo(DesignedFont()).family(), QStringLiteral("Carlito"));
        QCOMPARE(QFontInfo(DesignedFont()).pixelSize(), 11);
    }
};

QTEST_MAIN(DesignedFontTest)
#include "DesignedFontTest.moc"
