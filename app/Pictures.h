// The program's own pictures, compiled in as PNG files.  They are read as
// PNG straight away: the image reader would otherwise load every image
// format plugin installed to ask each whether it knows the file.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// The PNG file at `path` (a resource path such as ":/icons/16.png").
QImage ReadPng(const QString& path);

// The picture ":/`name`.png" for `size` logical pixels on a screen of this
// device pixel ratio, drawn from its ":/`name`@2x.png" when the screen has
// more than one device pixel to a logical one.
QPixmap Picture(const QString& name, QSize size, qreal ratio);
