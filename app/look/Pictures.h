// The program's own pictures, compiled in as PNG files.  They are read as
// PNG straight away: Qt's image reader would otherwise load every image
// format plugin installed to ask each whether it knows the file.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// The PNG file at `path` (a resource path such as ":/icons/16.png").
QImage ReadPng(const QString& path);

// The picture at `path` (":/name.png"), or its ":/name@2x.png" when a screen
// has more than one device pixel to a logical one.  The Designer files name
// it as their pixmap function, so that the windows' glyphs and pictures are
// read this way too.
QPixmap ProgramPicture(const QString& path);
