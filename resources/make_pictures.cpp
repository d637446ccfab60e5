// Draws the program's pictures and writes them as PNG files into the folder
// given on the command line.  The PNGs are committed; rerun this after a
// change:  cmake --build build --target make_pictures && build/resources/make_pictures resources
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSvgGenerator>
#include <functional>

namespace {

// Pictures are drawn in their 1x pixels on a canvas `scale` times as large:
// the @2x files that HiDPI screens get.
QImage canvas(int width, int height, int scale) {
    QImage image(width * scale, height * scale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

void save(const QImage& image, const QDir& folder, const QString& name) {
    if (!image.save(folder.filePath(name))) qFatal("cannot write %s", qPrintable(name));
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

// A check mark, the OK buttons' glyph: green, or red in the pinout window.
QImage checkMark(int size, const QColor& colour, int scale) {
    QImage image = canvas(size, size, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale * size / 18.0, scale * size / 18.0);
    p.setPen(QPen(colour, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{2.5, 9.5}, {7, 14}, {15.5, 3.5}}));
    return image;
}

// A printer with a sheet coming out, the print button's glyph.
QImage printer(int scale) {
    QImage image = canvas(16, 16, scale);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);  // the sheet waiting at the back
    p.setBrush(QColor(176, 176, 176));
    p.drawRect(1, 5, 13, 6);  // the body
    p.setBrush(Qt::white);
    p.drawRect(4, 9, 7, 5);  // the printed sheet
    p.setPen(QColor(96, 96, 96));
    p.drawLine(6, 11, 9, 11);  // a line of print
    p.setPen(QColor(0, 176, 0));
    p.drawPoint(12, 7);  // the power light
    return image;
}

// An arrow pointing left at x = tip, with a word after it, in one colour.
void labelledArrow(QPainter& p, const QColor& colour, qreal tip, qreal y, const QString& word) {
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawLine(QPointF(tip + 4, y), QPointF(64, y));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({{tip, y}, {tip + 8, y - 5}, {tip + 8, y + 5}}));
    p.setPen(colour);
    p.drawText(QRectF(67, y - 10, 83, 20), Qt::AlignLeft | Qt::AlignVCenter, word);
}

// The pinout picture: an LED from the side with its leads named, and its
// circuit symbol with the anode and cathode marked.
QImage ledPinout(int scale) {
    QImage image(150 * scale, 150 * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);

    // The LED: two grey leads under a yellow dome with a rim; the cathode's
    // lead, on the right, is the shorter one.
    const QColor lead(128, 128, 128);
    p.setPen(QPen(lead, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(16, 70), QPointF(16, 145));  // anode
    p.drawLine(QPointF(31, 70), QPointF(31, 117));  // cathode
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(255, 230, 0));
    p.drawPath(ledDome(9, 18, 29, 66));
    p.setBrush(QColor(235, 200, 0));
    p.drawRect(QRectF(5, 62, 37, 8));
    p.setPen(QPen(QColor(255, 250, 190), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 28), QPointF(16, 50));  // highlight

    labelledArrow(p, QColor(220, 0, 0), 34, 110, QStringLiteral("Katoda"));
    labelledArrow(p, QColor(0, 0, 220), 19, 135, QStringLiteral("Anoda"));

    // The circuit symbol in its green box.
    p.setPen(QPen(QColor(0, 160, 0), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(51, 1, 98, 73));
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawLine(QPointF(58, 38), QPointF(142, 38));  // the wire
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({{86, 26}, {86, 50}, {106, 38}}));
    p.drawLine(QPointF(107, 25), QPointF(107, 51));  // the bar
    for (const qreal x : {98.0, 106.0}) {            // the light going out
        p.drawLine(QPointF(x, 22), QPointF(x + 9, 13));
        p.drawPolygon(QPolygonF({{x + 12, 10}, {x + 5, 13}, {x + 9, 17}}));
    }
    p.setPen(QColor(0, 0, 220));
    p.drawText(QRectF(54, 48, 20, 24), Qt::AlignCenter, QStringLiteral("A"));
    p.setPen(QColor(220, 0, 0));
    p.drawText(QRectF(126, 48, 20, 24), Qt::AlignCenter, QStringLiteral("K"));
    return image;
}

// An open door in its frame, the quit button's glyph.
QImage openDoor(int scale) {
    QImage image = canvas(18, 18, scale);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setPen(QColor(64, 32, 0));
    p.setBrush(QColor(32, 32, 32));
    p.drawRect(4, 1, 11, 16);  // the dark doorway
    p.setBrush(QColor(160, 96, 32));
    p.drawPolygon(QPolygon({{4, 1}, {9, 3}, {9, 17}, {4, 17}}));  // the door swung open
    p.setPen(QColor(255, 224, 0));
    p.drawPoint(8, 10);  // the knob
    return image;
}

// A red LED with its two leads, the pinout button's glyph.
QImage smallLed(int scale) {
    QImage image = canvas(16, 16, scale);
    QPainter p(&image);
    p.scale(scale, scale);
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
QImage questionMark(int scale) {
    QImage image = canvas(18, 18, scale);
    QPainter p(&image);
    p.scale(scale, scale);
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
QImage walkingFigure(int scale) {
    QImage image = canvas(18, 18, scale);
    QPainter p(&image);
    p.scale(scale, scale);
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

using Ground = std::function<void(QPainter&, int)>;

// The program icon: a banded resistor and a red LED on a given ground.
void drawProgramIcon(QPainter& p, int size, const Ground& ground) {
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
}

QImage programIcon(int size, const Ground& ground) {
    QImage image = canvas(size, size, 1);
    QPainter p(&image);
    drawProgramIcon(p, size, ground);
    return image;
}

// The program icon for desktops: PNGs of the sizes launchers ask for, and
// the same drawing as SVG.
void saveDesktopIcons(const QDir& folder, const Ground& ground) {
    folder.mkpath(QStringLiteral("icons"));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        save(programIcon(size, ground), folder, QStringLiteral("icons/%1.png").arg(size));
    QSvgGenerator svg;
    svg.setFileName(folder.filePath(QStringLiteral("icons/scalable.svg")));
    svg.setSize(QSize(256, 256));
    svg.setViewBox(QRect(0, 0, 256, 256));
    svg.setTitle(QStringLiteral("Ledovar"));
    QPainter p(&svg);
    drawProgramIcon(p, 256, ground);
}

// A rounded square, transparent around its corners as title bars and docks
// show icons.
void rainbowGround(QPainter& p, int size) {
    QLinearGradient gradient(0, 0, 0, size);
    const QColor colours[] = {Qt::red,  QColor(255, 140, 0), Qt::yellow, Qt::green, Qt::cyan,
                              Qt::blue, QColor(140, 0, 200)};
    for (int i = 0; i < 7; ++i) gradient.setColorAt(i / 6.0, colours[i]);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
}

// The calculator window's own icon: the same drawing on black, in the 16
// colours of the classic VGA palette.
QImage calculatorWindowIcon() {
    QImage image =
        programIcon(32, [](QPainter& p, int size) { p.fillRect(0, 0, size, size, Qt::black); });
    QList<QRgb> palette;
    for (const QColor c : {Qt::black, Qt::darkRed, Qt::darkGreen, Qt::darkYellow, Qt::darkBlue,
                           Qt::darkMagenta, Qt::darkCyan, Qt::lightGray, Qt::darkGray, Qt::red,
                           Qt::green, Qt::yellow, Qt::blue, Qt::magenta, Qt::cyan, Qt::white})
        palette << c.rgb();
    return image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
}

// Writes a picture as NAME.png and, drawn at twice the resolution, as
// NAME@2x.png, which Qt loads by itself on a screen of pixel ratio 2.
void saveWithDoubleSize(const std::function<QImage(int scale)>& draw, const QDir& folder,
                        const QString& name) {
    save(draw(1), folder, name + QStringLiteral(".png"));
    save(draw(2), folder, name + QStringLiteral("@2x.png"));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");  // draws only into images
    QGuiApplication application(argc, argv);
    if (argc != 2) qFatal("usage: make_pictures OUTPUT-FOLDER");
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    saveWithDoubleSize([](int s) { return checkMark(18, QColor(0, 128, 0), s); }, folder, "check");
    saveWithDoubleSize([](int s) { return checkMark(16, QColor(200, 0, 0), s); }, folder,
                       "check-red");
    saveWithDoubleSize(printer, folder, "printer");
    saveWithDoubleSize(ledPinout, folder, "led-pinout");
    saveWithDoubleSize(openDoor, folder, "door");
    saveWithDoubleSize(smallLed, folder, "led-glyph");
    saveWithDoubleSize(questionMark, folder, "help");
    saveWithDoubleSize(walkingFigure, folder, "ignore");
    saveDesktopIcons(folder, rainbowGround);
    save(calculatorWindowIcon(), folder, QStringLiteral("window-icon.png"));
    return 0;
}
