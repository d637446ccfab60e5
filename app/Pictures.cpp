/*
 * Reads PNG pictures and fits them to a screen's pixel ratio.
 */
#include "Pictures.h"

#include <QImageReader>

QImage ReadPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap Picture(const QString& name, QSize size, qreal ratio) {
    QImage image = ReadPng(QStringLiteral(":/%1%2.png").arg(name, ratio > 1 ? "@2x" : ""));
    const QSize pixels = size * ratio;
    // At ratio 1.25 a 16-pixel picture needs 20 pixels, so the @2x image is scaled down.
    if (image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}
