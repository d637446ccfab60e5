// Reading back what was printed: the PDF's page size and where the picture
// landed on it.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// What a program writes on its standard output.
QString tool(const QString& program, const QStringList& arguments);

// The smallest rectangle around whatever is not white, in millimetres.
QRectF inkedMillimetres(const QImage& page, qreal dpi);

// The first page of a PDF drawn at `dpi` pixels per inch.
QImage pageImage(const QString& pdf, int dpi);

// The picture's place on the first page of a PDF, in millimetres from the
// paper's top-left.
QRectF pictureOnPage(const QString& pdf);

// The page size pdfinfo reads from a PDF, in points.
QSizeF pageSizeOf(const QString& pdf);
