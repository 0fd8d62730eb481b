/*
 * Paints small pictures from a fixed set of shapes and badges. DrawGlyph is the way in: it
 * prepares a transparent square image and scales the painter, so that the shape and badge code
 * works on one 32 by 32 grid whatever the real size. The shape is drawn first and the badge
 * second, since the badge covers part of it. The keyed card takes a path of its own and is set
 * pixel by pixel.
 */
#include "tools/imggen/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

QColor Rgb(unsigned c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

const QColor kInk(40, 40, 40);

// Each case starts from a dark outline and a fill of c and changes pen or brush from there. The
// painter is left as the case last set it, so DrawBadge chooses its own pen and brushes.
// Coordinates are grid units, with y growing downwards.
void DrawShape(QPainter& p, Shape shape, QColor c)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(c);
    switch (shape) {
    case Shape::Recorder:
        p.drawRoundedRect(QRectF(3, 9, 26, 14), 2, 2);
        p.setBrush(kInk);
        p.drawRect(QRectF(7, 14, 10, 3));
        p.drawEllipse(QPointF(23, 15.5), 2, 2);
        break;
    case Shape::Camera:
        p.drawRect(QRectF(3, 10, 18, 12));
        p.drawPolygon(QPolygonF({QPointF(21, 13), QPointF(29, 9), QPointF(29, 23), QPointF(21, 19)}));
        break;
    case Shape::Dome:
        // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock, so this
        // is the upper half of the circle.
        p.drawChord(QRectF(5, 6, 22, 22), 0, 180 * 16);
        p.drawRect(QRectF(4, 16, 24, 4));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(16, 12), 3, 3);
        break;
    case Shape::Channel:
        p.drawEllipse(QRectF(6, 6, 20, 20));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(16, 16), 4, 4);
        break;
    case Shape::Building:
        p.drawRect(QRectF(6, 5, 20, 23));
        p.setBrush(Qt::white);
        for (int y = 9; y < 24; y += 6)
            for (int x = 9; x < 24; x += 8)
                p.drawRect(QRectF(x, y, 4, 3));
        break;
    case Shape::Folder:
        p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(12, 8), QPointF(15, 11), QPointF(29, 11), QPointF(29, 26),
                                 QPointF(3, 26)}));
        break;
    case Shape::Star: {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten corners, 36 degrees apart, alternate between radius 14 and 6. The first angle is
            // -90 degrees, straight up, so corner 0 is (16, 3) and corner 1 about (19.5, 12.1).
            double r = (i % 2) ? 6 : 14;
            double a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(16 + r * std::cos(a), 17 + r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    case Shape::Clock:
        p.drawEllipse(QRectF(4, 4, 24, 24));
        p.setPen(QPen(kInk, 2.5));
        p.drawLine(QPointF(16, 16), QPointF(16, 8));
        p.drawLine(QPointF(16, 16), QPointF(22, 19));
        break;
    case Shape::Bell:
        p.drawPolygon(QPolygonF({QPointF(16, 4), QPointF(23, 9), QPointF(24, 21), QPointF(28, 25), QPointF(4, 25),
                                 QPointF(8, 21), QPointF(9, 9)}));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(16, 27), 2.5, 2.5);
        break;
    case Shape::Server:
        for (int y = 4; y < 26; y += 8)
            p.drawRect(QRectF(5, y, 22, 7));
        break;
    case Shape::Map:
        p.drawPolygon(QPolygonF({QPointF(3, 7), QPointF(11, 4), QPointF(21, 8), QPointF(29, 5), QPointF(29, 25),
                                 QPointF(21, 28), QPointF(11, 24), QPointF(3, 27)}));
        // Both lines join an upper corner of the outline to a lower one, so they must move with
        // those corners.
        p.drawLine(QPointF(11, 4), QPointF(11, 24));
        p.drawLine(QPointF(21, 8), QPointF(21, 28));
        break;
    case Shape::Host:
        p.drawRoundedRect(QRectF(5, 3, 22, 26), 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 6, 14, 6));
        p.setBrush(kInk);
        for (int y = 16; y < 27; y += 5)
            for (int x = 10; x < 24; x += 6)
                p.drawRect(QRectF(x, y, 2.5, 2.5));
        break;
    case Shape::VideoLoss:
        // Body and lens repeat Camera's coordinates, as Cover does; a change to one needs the same
        // in the other two.
        p.drawRect(QRectF(3, 10, 18, 12));
        p.drawPolygon(QPolygonF({QPointF(21, 13), QPointF(29, 9), QPointF(29, 23), QPointF(21, 19)}));
        p.setPen(QPen(kInk, 3));
        p.drawLine(QPointF(4, 4), QPointF(28, 28));
        break;
    case Shape::Plug:
        p.drawPolygon(QPolygonF({QPointF(18, 2), QPointF(7, 18), QPointF(15, 18), QPointF(12, 30), QPointF(25, 12),
                                 QPointF(17, 12)}));
        break;
    case Shape::Motion:
        p.drawEllipse(QPointF(19, 6), 3.5, 3.5);
        // darker(150) divides the brightness by 1.5, so a grey of 150 becomes 100 and the limbs
        // stand out from the head.
        p.setPen(QPen(c.darker(150), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(17, 11), QPointF(14, 20));
        p.drawLine(QPointF(14, 20), QPointF(20, 28));
        p.drawLine(QPointF(14, 20), QPointF(8, 27));
        p.drawLine(QPointF(16, 13), QPointF(23, 17));
        p.drawLine(QPointF(16, 13), QPointF(9, 15));
        break;
    case Shape::Cover:
        p.drawRect(QRectF(3, 10, 18, 12));
        p.drawPolygon(QPolygonF({QPointF(21, 13), QPointF(29, 9), QPointF(29, 23), QPointF(21, 19)}));
        p.setBrush(kInk);
        p.drawRect(QRectF(1, 14, 30, 5));
        break;
    case Shape::Check:
        // A polyline is not filled, so here the picture's colour has to go into the pen.
        p.setPen(QPen(c, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5, 16), QPointF(13, 24), QPointF(27, 7)}));
        break;
    case Shape::Monitor:
        p.drawRoundedRect(QRectF(2, 4, 28, 19), 2, 2);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 13.5), 5, 5);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(16, 13.5), 2, 2);
        p.drawRect(QRectF(10, 25, 12, 3));
        break;
    case Shape::Magnifier:
        p.setBrush(QColor(255, 255, 255, 160));
        p.setPen(QPen(kInk, 3));
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 18), QPointF(28, 28));
        p.setPen(QPen(kInk, 2));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        p.drawLine(QPointF(12, 8), QPointF(12, 16));
        break;
    // DrawGlyph returns before DrawShape for this value; the case only keeps the switch complete.
    case Shape::KeyedCard:
        break;
    case Shape::Face:
        p.drawEllipse(QRectF(5, 4, 22, 24));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(12, 13), 2, 2);
        p.drawEllipse(QPointF(20, 13), 2, 2);
        p.setBrush(Qt::NoBrush);
        // Starts at 200 degrees and runs 140 further to 340, along the bottom of the ellipse: a
        // smile.
        p.drawArc(QRectF(10, 14, 12, 9), 200 * 16, 140 * 16);
        break;
    }
}

// The white outline parts a badge from the shape under it. Offline replaces that pen, since its
// cross consists of lines alone.
void DrawBadge(QPainter& p, Badge badge)
{
    const QRectF spot(19, 19, 12, 12);
    p.setPen(QPen(Qt::white, 1.5));
    switch (badge) {
    case Badge::None:
        return;
    case Badge::Offline:
        p.setPen(QPen(QColor(200, 0, 0), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(21, 21), QPointF(29, 29));
        p.drawLine(QPointF(29, 21), QPointF(21, 29));
        return;
    case Badge::Playing:
        p.setBrush(QColor(0, 170, 0));
        p.drawPolygon(QPolygonF({QPointF(19, 18), QPointF(31, 25), QPointF(19, 32)}));
        return;
    case Badge::Recording:
        p.setBrush(QColor(220, 0, 0));
        p.drawEllipse(spot);
        return;
    // The dot keeps Recording's corner and the triangle moves to the lower left, so that neither
    // hides the other.
    case Badge::PlayRec:
        p.setBrush(QColor(220, 0, 0));
        p.drawEllipse(spot);
        p.setBrush(QColor(0, 170, 0));
        p.drawPolygon(QPolygonF({QPointF(1, 18), QPointF(12, 25), QPointF(1, 32)}));
        return;
    case Badge::Alarm:
        p.setBrush(QColor(230, 0, 0));
        p.drawPolygon(QPolygonF({QPointF(25, 17), QPointF(32, 31), QPointF(18, 31)}));
        return;
    case Badge::Armed:
        p.setBrush(QColor(0, 160, 0));
        p.drawEllipse(spot);
        return;
    case Badge::Disarmed:
        p.setBrush(QColor(150, 150, 150));
        p.drawEllipse(spot);
        return;
    case Badge::Ended:
        // The dark phase of a blinking alarm: the alarm's mark in dark red.
        p.setBrush(QColor(110, 0, 0));
        p.drawPolygon(QPolygonF({QPointF(25, 17), QPointF(32, 31), QPointF(18, 31)}));
        return;
    case Badge::Pending:
        p.setBrush(QColor(255, 140, 0));
        p.drawEllipse(spot);
        return;
    }
}

// A cross of solid colours on a magenta field, the crossing point magenta
// too, and one pixel that differs from magenta only in its low red bit.
QImage DrawKeyedCard()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255));
    for (int i = 0; i < 8; ++i) {
        img.setPixel(3, i, qRgb(0, 0, 200));
        img.setPixel(i, 4, qRgb(0, 160, 0));
    }
    // Has to follow the loop, which paints this pixel twice: green at i = 3 as part of the row,
    // then blue at i = 4 as part of the column.
    img.setPixel(3, 4, qRgb(255, 0, 255));
    // This corner lies on neither line. It tells an exact comparison with the field colour from
    // one that allows a small difference.
    img.setPixel(0, 0, qRgb(254, 0, 255));
    return img;
}

} // namespace

QImage DrawGlyph(const Picture& picture, int size)
{
    // The size is ignored for this shape, so a caller may pass 0.
    if (picture.shape == Shape::KeyedCard)
        return DrawKeyedCard();
    QImage img(size, size, QImage::Format_ARGB32);
    // A new QImage holds arbitrary pixels; without this they would show around the glyph.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, size >= 32);
    // A size of 16 gives a factor of 0.5. The divisor must be floating point, as 16 / 32 in
    // integers is 0.
    p.scale(size / 32.0, size / 32.0);
    QColor c = Rgb(picture.colour);
    if (picture.badge == Badge::Offline)
        c = QColor(150, 150, 150);
    DrawShape(p, picture.shape, c);
    DrawBadge(p, picture.badge);
    p.end();
    return img;
}
