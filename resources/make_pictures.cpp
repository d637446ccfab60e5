// Draws the program's pictures and writes them as PNG files into the folder
// given on the command line.  The PNGs are committed; rerun this after a
// change:  cmake --build build --target make_pictures && build/resources/make_pictures resources
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <functional>

namespace {

QImage canvas(int width, int height, QColor background = Qt::transparent) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(background);
    return image;
}

void save(const QImage& image, const QDir& folder, const QString& name) {
    if (!image.save(folder.filePath(name))) qFatal("cannot write %s", qPrintable(name));
}

// A green check mark, the OK buttons' glyph.
QImage checkMark() {
    QImage image = canvas(18, 18);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 128, 0), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{2.5, 9.5}, {7, 14}, {15.5, 3.5}}));
    return image;
}

// An open door in its frame, the quit button's glyph.
QImage openDoor() {
    QImage image = canvas(18, 18);
    QPainter p(&image);
    p.setPen(QColor(64, 32, 0));
    p.setBrush(QColor(32, 32, 32));
    p.drawRect(4, 1, 11, 16);  // the dark doorway
    p.setBrush(QColor(160, 96, 32));
    p.drawPolygon(QPolygon({{4, 1}, {9, 3}, {9, 17}, {4, 17}}));  // the door swung open
    p.setPen(QColor(255, 224, 0));
    p.drawPoint(8, 10);  // the knob
    return image;
}

// An LED's dome: a half circle on straight sides down to its base.
QPainterPath ledDome(qreal left, qreal top, qreal width, qreal base) {
    QPainterPath dome;
    dome.moveTo(left, base);
    dome.lineTo(left, top + width / 2);
    dome.arcTo(QRectF(left, top, width, width), 180, -180);
    dome.lineTo(left + width, base);
    dome.closeSubpath();
    return dome;
}

// A red LED with its two leads, the pinout button's glyph.
QImage smallLed() {
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawLine(QPointF(6.5, 10), QPointF(6.5, 15.5));
    p.drawLine(QPointF(9.5, 10), QPointF(9.5, 13.5));
    p.setPen(QPen(QColor(128, 0, 0), 1));
    p.setBrush(QColor(230, 0, 0));
    p.drawPath(ledDome(4, 1, 8, 10));
    p.setBrush(QColor(200, 0, 0));
    p.drawRect(QRectF(3, 9, 10, 2));
    p.setPen(QPen(QColor(255, 180, 180), 1.2));
    p.drawLine(QPointF(6, 4), QPointF(6, 7));  // highlight
    return image;
}

// A question mark, the help button's glyph.
QImage questionMark() {
    QImage image = canvas(18, 18);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 160), 2.4, Qt::SolidLine, Qt::RoundCap));
    QPainterPath hook;
    hook.moveTo(5, 6);
    hook.arcTo(QRectF(5, 1.5, 8, 8), 180, -250);
    hook.lineTo(9, 11.5);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    p.drawEllipse(QPointF(9, 15), 1.6, 1.6);
    return image;
}

// A walking figure, the about button's glyph.
QImage walkingFigure() {
    QImage image = canvas(18, 18);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0, 96, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(10, 2.5), 2, 2);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(9.5, 5.5), QPointF(8, 10.5));                             // body
    p.drawPolyline(QPolygonF({{5, 8}, {7.5, 6}, {9.5, 6}, {12, 9}}));            // arms
    p.drawPolyline(QPolygonF({{8, 10.5}, {5.5, 13}, {3, 16}}));                  // back leg
    p.drawPolyline(QPolygonF({{8, 10.5}, {11, 13}, {11.5, 16.5}, {14, 16.5}}));  // front leg
    return image;
}

// The program icon: a banded resistor and a red LED on a given ground.
QImage programIcon(int size, const std::function<void(QPainter&, int)>& ground) {
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    ground(p, size);
    p.scale(size / 32.0, size / 32.0);
    // Resistor, upper left to the middle.
    p.setPen(QPen(QColor(160, 160, 160), 1.5));
    p.drawLine(QPointF(1, 11), QPointF(20, 11));
    p.setPen(QPen(QColor(90, 60, 20), 1));
    p.setBrush(QColor(225, 195, 140));
    p.drawRoundedRect(QRectF(5, 7.5, 11, 7), 2.5, 2.5);
    const QColor bands[] = {QColor(150, 75, 0), QColor(0, 0, 0), QColor(200, 0, 0),
                            QColor(212, 175, 55)};
    for (int i = 0; i < 4; ++i) p.fillRect(QRectF(7 + i * 2.2, 8, 1.2, 6), bands[i]);
    // LED, lower right.
    p.setPen(QPen(QColor(160, 160, 160), 1.5));
    p.drawLine(QPointF(20, 11), QPointF(22, 19));
    p.drawLine(QPointF(22, 26), QPointF(22, 31));
    p.drawLine(QPointF(26, 26), QPointF(26, 29));
    p.setPen(QPen(QColor(110, 0, 0), 1));
    p.setBrush(QColor(235, 20, 20));
    p.drawPath(ledDome(19, 16, 10, 26));
    p.drawRect(QRectF(18, 25, 12, 2));
    p.setPen(QPen(QColor(255, 200, 200), 1.3));
    p.drawLine(QPointF(22, 19), QPointF(22, 23));
    return image;
}

void rainbowGround(QPainter& p, int size) {
    QLinearGradient gradient(0, 0, 0, size);
    const QColor colours[] = {Qt::red,  QColor(255, 140, 0), Qt::yellow, Qt::green, Qt::cyan,
                              Qt::blue, QColor(140, 0, 200)};
    for (int i = 0; i < 7; ++i) gradient.setColorAt(i / 6.0, colours[i]);
    p.fillRect(0, 0, size, size, gradient);
}

void blackGround(QPainter& p, int size) {
    p.fillRect(0, 0, size, size, Qt::black);
}

// Reduces a picture to the 16 colours of the classic VGA palette.
QImage sixteenColours(const QImage& image) {
    QList<QRgb> palette;
    for (const QColor c : {Qt::black, Qt::darkRed, Qt::darkGreen, Qt::darkYellow, Qt::darkBlue,
                           Qt::darkMagenta, Qt::darkCyan, Qt::lightGray, Qt::darkGray, Qt::red,
                           Qt::green, Qt::yellow, Qt::blue, Qt::magenta, Qt::cyan, Qt::white})
        palette << c.rgb();
    return image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");  // draws only into images
    QGuiApplication application(argc, argv);
    if (argc != 2) qFatal("usage: make_pictures OUTPUT-FOLDER");
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    save(checkMark(), folder, "check.png");
    save(openDoor(), folder, "door.png");
    save(smallLed(), folder, "led-glyph.png");
    save(questionMark(), folder, "help.png");
    save(walkingFigure(), folder, "ignore.png");
    save(programIcon(32, rainbowGround), folder, "ledovar-32.png");
    save(sixteenColours(programIcon(32, blackGround)), folder, "window-icon.png");
    return 0;
}
