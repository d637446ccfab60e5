#include "Pictures.h"

#include <QGuiApplication>
#include <QImageReader>

QImage ReadPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap ProgramPicture(const QString& path) {
    // The same choice QIcon makes for a file it is given: the @2x picture for
    // the sharpest screen there is.
    const bool highDensity = qGuiApp->devicePixelRatio() > 1;
    QString file = path;
    if (highDensity) file.insert(file.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
    QPixmap pixmap = QPixmap::fromImage(ReadPng(file));
    if (highDensity) pixmap.setDevicePixelRatio(2);
    return pixmap;
}
