/*
 * Measures printed PDFs with poppler's command-line tools. The page size is parsed from pdfinfo's
 * text, while the picture's place comes from drawing the page to an image and scanning it for
 * pixels that are not white. A tool that fails shows up as empty output or a null image, which the
 * last two functions turn into an empty result.
 */
#include "PrintedPage.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

QString tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QRectF inkedMillimetres(const QImage& page, qreal dpi) {
    // Starting inside out lets the first inked pixel set all four edges; an all-white page keeps
    // these values and yields a negative width and height.
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            // The mask leaves out alpha; the cast above needs 32-bit pixels, which pageImage
            // provides.
            if ((row[x] & 0xffffff) == 0xffffff) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    const qreal mm = 25.4 / dpi;
    // Right and bottom are the last inked pixels, hence the + 1: at 300 dpi, columns 300 to 599
    // start at 25.4 mm and are 25.4 mm wide.
    return QRectF(left * mm, top * mm, (right + 1 - left) * mm, (bottom + 1 - top) * mm);
}

QImage pageImage(const QString& pdf, int dpi) {
    QTemporaryDir images;
    // Cairo draws a picture at one page pixel per picture pixel as it is,
    // where poppler's own drawing smooths it.
    tool("pdftocairo",
         {"-r", QString::number(dpi), "-png", "-singlefile", pdf, images.filePath("page")});
    // The image is loaded before the temporary folder is deleted on return.
    return QImage(images.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
}

QRectF pictureOnPage(const QString& pdf) {
    constexpr int kDpi = 300;
    const QImage page = pageImage(pdf, kDpi);
    return page.isNull() ? QRectF() : inkedMillimetres(page, kDpi);
}

QSizeF pageSizeOf(const QString& pdf) {
    const QRegularExpressionMatch size =
        QRegularExpression("Page size: +([0-9.]+) x ([0-9.]+) pts").match(tool("pdfinfo", {pdf}));
    return size.hasMatch() ? QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble())
                           : QSizeF();
}
