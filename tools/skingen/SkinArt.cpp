/*
 * Paints skin pictures into RGB32 images in memory: windows with their controls, panel designs,
 * slider thumbs and small state pictures. The DrawSkin functions create the image, cover its whole
 * ground first because a new QImage holds undefined pixels, and then paint the parts in list
 * order, later ones on top. LookOf turns the state into three colours that the control painters
 * share, while label and style strings choose what is drawn; their glyph names end in DrawGlyph.
 * The painter carries its pen, brush, font and hints from helper to helper, so a setting left
 * behind affects what is drawn next.
 */
#include "tools/skingen/SkinArt.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace {

// The key colour of the thumb picture: DrawSkinThumb leaves it bare in the four corner pixels, so
// no other colour may be mixed into it there.
const QColor kMagenta(255, 0, 255);
const QColor kBackTop(0x26, 0x2a, 0x31);
const QColor kBackBottom(0x1c, 0x1f, 0x24);
const QColor kFrame(0x3a, 0x3f, 0x48);
// Shared by the cell areas and both kinds of lamp, so that a lamp picture placed on a cell shows
// no seam around it.
const QColor kCell(0x14, 0x16, 0x1a);

// The three colours of a control in one state. LookOf fills them by position, and since they have
// the same type the compiler will not notice if two are swapped: the order is face, edge, ink.
struct tagLook
{
    QColor face;
    QColor edge;
    QColor ink;
};

tagLook LookOf(ESkinState state)
{
    switch (state)
    {
    case ESkinState::Over:
        return {QColor(0x41, 0x4a, 0x58), QColor(0x5f, 0x6b, 0x7d), QColor(0xff, 0xff, 0xff)};
    case ESkinState::Down:
        return {QColor(0x2b, 0x5d, 0x8c), QColor(0x3d, 0x7b, 0xb5), QColor(0xff, 0xff, 0xff)};
    case ESkinState::Disable:
        // Flat and dim: no raised face or edge, so a button that cannot be
        // pressed does not look like one that can (the quit box's super-user
        // button for an administrator).
        return {QColor(0x23, 0x26, 0x2c), QColor(0x2b, 0x2f, 0x35), QColor(0x52, 0x57, 0x5f)};
    // Normal leaves the switch instead of returning, so the last return serves it and also a value
    // that matches none of the enumerators.
    case ESkinState::Normal:
        break;
    }
    return {QColor(0x34, 0x3a, 0x44), QColor(0x4b, 0x53, 0x61), QColor(0xe6, 0xe9, 0xee)};
}

void FillBackground(QPainter& p, const QRect& rect)
{
    // The gradient runs between two points with the same x, so the colour changes from top to
    // bottom only and a row has one colour across the full width.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, kBackTop);
    gradient.setColorAt(1, kBackBottom);
    p.fillRect(rect, gradient);
    p.setPen(kFrame);
    // QPainter draws a one pixel outline one pixel wider and taller than the rectangle it is
    // given. A 10 x 10 rect is passed on as 9 x 9, and its frame then covers pixels 0 to 9. The
    // outline is also filled with the current brush, so this relies on a painter without a brush;
    // otherwise the gradient would be painted over.
    p.drawRect(rect.adjusted(0, 0, -1, -1));
}

// Draws the named symbol in one colour, centred in the box. The names are tried one after another
// and the first match draws and returns; a name that matches nothing reaches the triangle at the
// end. Pen, brush and sometimes the font are left changed, so a caller that goes on painting needs
// save and restore around the call.
void DrawGlyph(QPainter& p, const QRect& box, const QString& name, const QColor& ink)
{
    // The symbol takes half of the shorter side, but at least 4 pixels: a 20 x 16 box gives 8. The
    // offsets below are fractions of this size in whole numbers, so they shrink to zero on very
    // small glyphs, which is why several widths have a minimum of their own.
    const int s = std::max(4, std::min(box.width(), box.height()) * 5 / 10);
    const QRect g(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    p.setPen(QPen(ink, std::max(1, s / 6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Ink is the brush for a start, so the closed shapes below come out solid unless their branch
    // takes the brush away.
    p.setBrush(ink);
    if (name == QLatin1String("close"))
    {
        p.drawLine(g.topLeft(), g.bottomRight());
        p.drawLine(g.topRight(), g.bottomLeft());
        return;
    }
    if (name == QLatin1String("min") || name == QLatin1String("minus"))
    {
        p.drawLine(g.left(), g.center().y(), g.right(), g.center().y());
        return;
    }
    if (name == QLatin1String("plus"))
    {
        p.drawLine(g.left(), g.center().y(), g.right(), g.center().y());
        p.drawLine(g.center().x(), g.top(), g.center().x(), g.bottom());
        return;
    }
    if (name == QLatin1String("max") || name == QLatin1String("stop"))
    {
        // Both names share one square: stop keeps the ink brush and is solid, max drops it and is
        // an outline.
        if (name == QLatin1String("max"))
            p.setBrush(Qt::NoBrush);
        p.drawRect(g);
        return;
    }
    // Back from a window filling the screen: a window in front of another.
    if (name == QLatin1String("restore"))
    {
        // With a size of 12 the side is 9, so the two windows are shifted by 3 pixels against each
        // other. The line of the back window starts where it meets the top of the front one at (3,
        // 3), goes round by (3, 0), (11, 0) and (11, 8), and ends on the front one's right edge at
        // (8, 8).
        const int side = s * 3 / 4;
        const QRect front(g.left(), g.bottom() - side + 1, side, side);
        const QRect back(g.right() - side + 1, g.top(), side, side);
        p.setBrush(Qt::NoBrush);
        // Of the window behind, only what the front one leaves in view.
        p.drawPolyline(QPolygon({QPoint(back.left(), front.top()), back.topLeft(), back.topRight(),
                                 back.bottomRight(), QPoint(front.right(), back.bottom())}));
        p.drawRect(front);
        return;
    }
    // Stop of every pane: two squares, one behind the other.
    if (name == QLatin1String("stopall"))
    {
        const int side = s * 2 / 3;
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(g.right() - side + 1, g.top(), side, side));
        // The solid square must come second: it covers the part of the outlined one that lies
        // behind it.
        p.setBrush(ink);
        p.drawRect(QRect(g.left(), g.bottom() - side + 1, side, side));
        return;
    }
    if (name == QLatin1String("pause"))
    {
        p.fillRect(QRect(g.left(), g.top(), s / 3, s), ink);
        // QRect counts its right edge as the last pixel inside, hence the + 1 that lets this bar
        // end exactly on the edge of the glyph. The same correction is used wherever a part is
        // placed from the right or the bottom.
        p.fillRect(QRect(g.right() - s / 3 + 1, g.top(), s / 3, s), ink);
        return;
    }
    if (name == QLatin1String("grid"))
    {
        p.setBrush(Qt::NoBrush);
        p.drawRect(g);
        p.drawLine(g.left(), g.center().y(), g.right(), g.center().y());
        p.drawLine(g.center().x(), g.top(), g.center().x(), g.bottom());
        return;
    }
    if (name == QLatin1String("list"))
    {
        for (int i = 0; i < 3; ++i)
        {
            // Multiplying before dividing puts the last line exactly on the bottom row: a size of
            // 12 gives the offsets 0, 5 and 11.
            const int y = g.top() + i * (s - 1) / 2;
            p.drawLine(g.left(), y, g.right(), y);
        }
        return;
    }
    if (name == QLatin1String("clock"))
    {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(g);
        p.drawLine(g.center(), QPoint(g.center().x(), g.top() + s / 4));
        p.drawLine(g.center(), QPoint(g.right() - s / 4, g.center().y()));
        return;
    }
    if (name == QLatin1String("search"))
    {
        p.setBrush(Qt::NoBrush);
        const QRect lens(g.left(), g.top(), s * 2 / 3, s * 2 / 3);
        p.drawEllipse(lens);
        // The corner of the lens rectangle lies outside the circle drawn in it. Going back a tenth
        // of the size along both axes brings the start of the handle about onto the rim: for size
        // 20 the rim is some 2 pixels in from the corner.
        p.drawLine(lens.bottomRight() - QPoint(s / 10, s / 10), g.bottomRight());
        return;
    }
    // PTZ: a dot with an arrow head on each of its four sides.
    if (name == QLatin1String("ptz"))
    {
        const int h = std::max(2, s / 4);
        const QPoint c = g.center();
        // Without a pen the shapes keep their exact size; the round joined outline would thicken
        // the arrow heads and close the small gaps to the dot.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(c.x() - h / 2, c.y() - h / 2, h, h));
        p.drawPolygon(QPolygon() << QPoint(c.x(), g.top()) << QPoint(c.x() - h, g.top() + h) << QPoint(c.x() + h, g.top() + h));
        p.drawPolygon(QPolygon() << QPoint(c.x(), g.bottom()) << QPoint(c.x() - h, g.bottom() - h)
                                 << QPoint(c.x() + h, g.bottom() - h));
        p.drawPolygon(QPolygon() << QPoint(g.left(), c.y()) << QPoint(g.left() + h, c.y() - h) << QPoint(g.left() + h, c.y() + h));
        p.drawPolygon(QPolygon() << QPoint(g.right(), c.y()) << QPoint(g.right() - h, c.y() - h)
                                 << QPoint(g.right() - h, c.y() + h));
        return;
    }
    // Settings: a cog, a ring with eight teeth.
    if (name == QLatin1String("gear"))
    {
        const QPointF c = QRectF(g).center();
        const double outer = s / 2.0;
        const double inner = s / 3.0;
        for (int i = 0; i < 8; ++i)
        {
            // One tooth for each 45 degrees, drawn as a short stroke outward from the ring, whose
            // radius is a third of the size, to half the size. The pen's width gives the tooth its
            // breadth.
            const double a = i * std::numbers::pi / 4;
            p.drawLine(QPointF(c.x() + inner * std::cos(a), c.y() + inner * std::sin(a)),
                       QPointF(c.x() + outer * std::cos(a), c.y() + outer * std::sin(a)));
        }
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, inner, inner);
        return;
    }
    if (name == QLatin1String("star"))
    {
        QPolygonF star;
        const QPointF c = QRectF(g).center();
        for (int i = 0; i < 10; ++i)
        {
            // Even corners lie on the outer radius and odd ones on the inner, 36 degrees apart.
            // The walk starts at 90 degrees and the sine is subtracted because y grows downward,
            // so the first corner is the tip pointing up.
            const double r = (i % 2 ? 0.22 : 0.55) * s;
            const double a = std::numbers::pi / 2 + i * std::numbers::pi / 5;
            star << QPointF(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
        }
        p.setPen(Qt::NoPen);
        p.drawPolygon(star);
        return;
    }
    if (name == QLatin1String("bell"))
    {
        QPainterPath bell;
        const QRectF b(g);
        bell.moveTo(b.left(), b.top() + s * 0.78);
        bell.lineTo(b.left() + s * 0.15, b.top() + s * 0.62);
        bell.lineTo(b.left() + s * 0.15, b.top() + s * 0.38);
        // The arc starts at the left end of its rectangle, at 0.05 + 0.33 = 0.38 of the height,
        // just where the line before it stopped. The negative sweep takes it clockwise over the
        // top to the right side, from where the outline goes down again.
        bell.arcTo(QRectF(b.left() + s * 0.15, b.top() + s * 0.05, s * 0.7, s * 0.66), 180, -180);
        bell.lineTo(b.right() - s * 0.15, b.top() + s * 0.62);
        bell.lineTo(b.right(), b.top() + s * 0.78);
        bell.closeSubpath();
        p.setPen(Qt::NoPen);
        p.drawPath(bell);
        p.drawEllipse(QPointF(b.center().x(), b.top() + s * 0.9), s * 0.11, s * 0.11);
        return;
    }
    // Every alarm stopped: the bell struck through.
    if (name == QLatin1String("belloff"))
    {
        // The same box gives the same size and place, so the stroke below fits the bell. The inner
        // call leaves the painter without a pen, which is why one has to be set again before the
        // line.
        DrawGlyph(p, box, QStringLiteral("bell"), ink);
        p.setPen(QPen(ink, std::max(1, s / 6), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPoint(g.left() - s / 6, g.top()), QPoint(g.right() + s / 6, g.bottom()));
        return;
    }
    if (name == QLatin1String("disk-break") || name == QLatin1String("disk-full"))
    {
        // A drive seen from the front: cracked when broken, filled when full.
        const QRectF drive(g.left(), g.top() + s * 0.2, s, s * 0.6);
        p.setPen(QPen(ink, std::max(1.0, s / 10.0)));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(drive, s / 10.0, s / 10.0);
        if (name == QLatin1String("disk-full"))
        {
            // The inset of 0.12 leaves a gap between the filling and the outline, so a full drive
            // still reads as a case with something in it.
            p.fillRect(drive.adjusted(s * 0.12, s * 0.12, -s * 0.12, -s * 0.12), ink);
            return;
        }
        QPolygonF crack;
        // The crack starts above the drive and ends below it, by 0.15 of the size on both sides,
        // so that it visibly crosses the outline.
        crack << QPointF(drive.left() + s * 0.45, drive.top() - s * 0.15)
              << QPointF(drive.left() + s * 0.6, drive.top() + s * 0.25)
              << QPointF(drive.left() + s * 0.4, drive.top() + s * 0.35)
              << QPointF(drive.left() + s * 0.55, drive.bottom() + s * 0.15);
        p.drawPolyline(crack);
        return;
    }
    if (name == QLatin1String("talk"))
    {
        // A microphone on its stand.
        const QRectF head(g.center().x() - s * 0.17, g.top(), s * 0.34, s * 0.58);
        p.drawRoundedRect(head, s * 0.17, s * 0.17);
        p.setBrush(Qt::NoBrush);
        // Qt takes angles in sixteenths of a degree, counted anticlockwise from the right. From
        // 180 over another 180 degrees is the lower half, a cradle under the head; its lowest
        // point is at 0.2 + 0.56 = 0.76 of the height, where the stem begins.
        p.drawArc(QRectF(g.center().x() - s * 0.32, g.top() + s * 0.2, s * 0.64, s * 0.56), 180 * 16, 180 * 16);
        p.drawLine(QPointF(g.center().x(), g.top() + s * 0.76), QPointF(g.center().x(), g.bottom()));
        p.drawLine(QPointF(g.center().x() - s * 0.2, g.bottom()), QPointF(g.center().x() + s * 0.2, g.bottom()));
        return;
    }
    // The colour settings of a picture: a disc half dark, half light.
    if (name == QLatin1String("colour"))
    {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(g);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // From the top anticlockwise over 180 degrees: the left half is filled and the right half
        // shows the ground.
        p.drawPie(g, 90 * 16, 180 * 16);
        return;
    }
    // A face: a head with its eyes and mouth.
    if (name == QLatin1String("face"))
    {
        const QRectF b(g);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(b);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // A lower limit for the radius, so the eyes do not vanish on a small face: with a size of
        // 6 a tenth would be only 0.6.
        const qreal eye = std::max(0.8, s * 0.1);
        p.drawEllipse(QPointF(b.left() + s * 0.33, b.top() + s * 0.38), eye, eye);
        p.drawEllipse(QPointF(b.right() - s * 0.33, b.top() + s * 0.38), eye, eye);
        p.setPen(QPen(ink, std::max(1.0, s / 8.0), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The arc from 200 to 340 degrees passes the lowest point at 270, so the mouth smiles.
        p.drawArc(QRectF(b.left() + s * 0.28, b.top() + s * 0.38, s * 0.44, s * 0.36), 200 * 16, 140 * 16);
        return;
    }
    // Playback of what was recorded: a play mark inside a circling arrow
    // that turns back.
    if (name == QLatin1String("playback"))
    {
        const QRectF b(g);
        p.setBrush(Qt::NoBrush);
        // The arc goes clockwise from 120 degrees round to 180 and leaves a gap at the upper left.
        // The head is put on its beginning, not on its far end, and points left, so the arrow
        // reads as turning anticlockwise.
        p.drawArc(b, 120 * 16, -300 * 16);
        const QPointF end(b.center().x() + s * 0.5 * std::cos(2 * std::numbers::pi / 3),
                          b.center().y() - s * 0.5 * std::sin(2 * std::numbers::pi / 3));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF() << end + QPointF(-s * 0.3, -s * 0.05) << end + QPointF(s * 0.15, -s * 0.25)
                                  << end + QPointF(s * 0.1, s * 0.25));
        const qreal h = s * 0.4;
        const QPointF c = b.center();
        // The triangle reaches 0.35 of its height to the left of the centre and 0.55 to the right,
        // since its weight lies near the upright side and it would look off centre otherwise.
        p.drawPolygon(QPolygonF() << QPointF(c.x() - h * 0.35, c.y() - h / 2) << QPointF(c.x() + h * 0.55, c.y())
                                  << QPointF(c.x() - h * 0.35, c.y() + h / 2));
        return;
    }
    if (name == QLatin1String("dot"))
    {
        p.drawEllipse(g.adjusted(s / 4, s / 4, -s / 4, -s / 4));
        return;
    }
    // Import and export: an arrow into or out of an open tray.
    if (name == QLatin1String("import") || name == QLatin1String("export"))
    {
        const bool in = name == QLatin1String("import");
        const qreal w = std::max(1.0, s / 7.0);
        p.setPen(QPen(ink, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const QRectF b(g);
        QPolygonF tray;
        tray << QPointF(b.left(), b.top() + s * 0.55) << QPointF(b.left(), b.bottom())
             << QPointF(b.right(), b.bottom()) << QPointF(b.right(), b.top() + s * 0.55);
        p.drawPolyline(tray);
        const qreal x = b.center().x();
        // Import has its tip down in the tray and its tail above the glyph; export swaps the two.
        // The barbs lie back along the shaft, so their offset changes sign as well: for size 20
        // the import tip is at 14.4 and its barbs end at 10.
        const qreal tip = in ? b.top() + s * 0.72 : b.top() - s * 0.05;
        const qreal tail = in ? b.top() - s * 0.05 : b.top() + s * 0.72;
        p.drawLine(QPointF(x, tail), QPointF(x, tip));
        const qreal head = in ? -s * 0.22 : s * 0.22;
        p.drawLine(QPointF(x, tip), QPointF(x - s * 0.22, tip + head));
        p.drawLine(QPointF(x, tip), QPointF(x + s * 0.22, tip + head));
        return;
    }
    // The alarm task editor: a list with check marks.
    if (name == QLatin1String("task"))
    {
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 3; ++i)
        {
            // Row centres at a sixth, a half and five sixths of the height: for size 12 the
            // offsets are 2, 6 and 10. The check mark goes above and below this line by an eighth
            // of the size.
            const int y = g.top() + s / 6 + i * s / 3;
            p.drawLine(g.left(), y, g.left() + s / 8, y + s / 8);
            p.drawLine(g.left() + s / 8, y + s / 8, g.left() + s / 3, y - s / 8);
            p.drawLine(g.left() + s / 2, y, g.right(), y);
        }
        return;
    }
    // The global settings: a gear.
    if (name == QLatin1String("gear"))
    {
        const QPointF c = QRectF(g).center();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, std::max(1.5, s / 5.0)));
        p.drawEllipse(c, s * 0.3, s * 0.3);
        p.setPen(QPen(ink, std::max(1.5, s / 6.0), Qt::SolidLine, Qt::FlatCap));
        for (int i = 0; i < 8; ++i)
        {
            const double a = i * std::numbers::pi / 4;
            p.drawLine(QPointF(c.x() + s * 0.38 * std::cos(a), c.y() + s * 0.38 * std::sin(a)),
                       QPointF(c.x() + s * 0.6 * std::cos(a), c.y() + s * 0.6 * std::sin(a)));
        }
        return;
    }
    // The linkage rules: two chain links.
    if (name == QLatin1String("link"))
    {
        p.setBrush(Qt::NoBrush);
        const QSizeF link(s * 0.62, s * 0.36);
        // The links are laid out level around the origin and then turned as a whole. The saved
        // state takes the shift and the turn back, so they do not reach later drawing.
        p.save();
        p.translate(QRectF(g).center());
        p.rotate(-45);
        // The first link runs from -0.85 to 0.15 of its width and the second from -0.15 to 0.85,
        // so they overlap by 0.3 and the pair stays centred. The corner radius is half the height,
        // which makes the ends round.
        p.drawRoundedRect(QRectF(QPointF(-link.width() * 0.85, -link.height() / 2), link), s * 0.18, s * 0.18);
        p.drawRoundedRect(QRectF(QPointF(link.width() * -0.15, -link.height() / 2), link), s * 0.18, s * 0.18);
        p.restore();
        return;
    }
    // The armed sources kept as a task: a floppy disk.
    if (name == QLatin1String("save"))
    {
        p.setBrush(Qt::NoBrush);
        QPolygon body;
        body << g.topLeft() << QPoint(g.right() - s / 5, g.top()) << QPoint(g.right(), g.top() + s / 5)
             << g.bottomRight() << g.bottomLeft();
        p.drawPolygon(body);
        p.fillRect(QRect(g.left() + s / 4, g.top(), s / 2, s / 3), ink);
        p.drawRect(QRect(g.left() + s / 5, g.top() + s * 3 / 5, s * 3 / 5, s * 2 / 5));
        return;
    }
    // Grid orders: as the tree, by name, by state.
    if (name == QLatin1String("tree"))
    {
        p.setBrush(Qt::NoBrush);
        // This box is the side length of a node and hides the rectangle parameter of the same name
        // inside this branch.
        const int box = std::max(2, s / 4);
        p.drawRect(QRect(g.left(), g.top(), box, box));
        p.drawRect(QRect(g.right() - box + 1, g.center().y() - box / 2, box, box));
        p.drawRect(QRect(g.right() - box + 1, g.bottom() - box + 1, box, box));
        // The trunk goes down from the middle of the root node; the branches leave it at the
        // heights of the two child nodes and stop at their left edges.
        const int trunk = g.left() + box / 2;
        p.drawLine(trunk, g.top() + box, trunk, g.bottom() - box / 2);
        p.drawLine(trunk, g.center().y(), g.right() - box, g.center().y());
        p.drawLine(trunk, g.bottom() - box / 2, g.right() - box, g.bottom() - box / 2);
        return;
    }
    if (name == QLatin1String("byname"))
    {
        QFont font = p.font();
        // Changes the painter's own font, and like the pen it stays changed when the glyph is
        // done. The letters do not go below 6 pixels.
        font.setPixelSize(std::max(6, s * 11 / 20));
        font.setBold(true);
        p.setFont(font);
        p.setPen(ink);
        const QRect left(g.left() - s / 8, g.top() - s / 8, s * 5 / 8, s * 5 / 8);
        p.drawText(left, Qt::AlignCenter, QStringLiteral("A"));
        p.drawText(left.translated(0, s / 2), Qt::AlignCenter, QStringLiteral("Z"));
        p.setPen(QPen(ink, std::max(1, s / 8), Qt::SolidLine, Qt::RoundCap));
        const int x = g.right() - s / 6;
        p.drawLine(x, g.top(), x, g.bottom());
        p.drawLine(x, g.bottom(), x - s / 6, g.bottom() - s / 5);
        p.drawLine(x, g.bottom(), x + s / 6, g.bottom() - s / 5);
        return;
    }
    if (name == QLatin1String("bystate"))
    {
        for (int i = 0; i < 3; ++i)
        {
            const int y = g.top() + s / 6 + i * s / 3;
            p.drawEllipse(QPoint(g.left() + s / 8, y), std::max(1, s / 9), std::max(1, s / 9));
            // The lines get shorter from row to row by a fifth of the size: 0, 3 and 6 pixels for
            // size 15.
            p.drawLine(g.left() + s / 3, y, g.right() - i * s / 5, y);
        }
        return;
    }
    // The corner arrows of a PTZ pad: a right triangle pointing at its corner.
    if ((name == QLatin1String("upleft") || name == QLatin1String("upright") ||
                            name == QLatin1String("downleft") || name == QLatin1String("downright")))
    {
        const bool up = name.startsWith(QLatin1String("up"));
        const bool left = name.endsWith(QLatin1String("left"));
        // The right angle sits in the corner the name gives, and the other two points lie along
        // the two edges that meet there. For the downward names the third point, called below, is
        // in fact above the corner.
        const QPoint corner(left ? g.left() : g.right(), up ? g.top() : g.bottom());
        const QPoint across(left ? g.right() : g.left(), corner.y());
        const QPoint below(corner.x(), up ? g.bottom() : g.top());
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygon() << corner << across << below);
        return;
    }
    // Triangles: play/right, left, up, down, and the double ones of fast moves.
    const auto triangle = [&](const QRect& r, char dir) {
        QPolygon t;
        switch (dir)
        {
        case 'l': t << QPoint(r.right(), r.top()) << QPoint(r.left(), r.center().y()) << r.bottomRight(); break;
        case 'u': t << r.bottomLeft() << QPoint(r.center().x(), r.top()) << r.bottomRight(); break;
        case 'd': t << r.topLeft() << QPoint(r.center().x(), r.bottom()) << r.topRight(); break;
        default: t << r.topLeft() << QPoint(r.right(), r.center().y()) << r.bottomLeft(); break;
        }
        // The lambda works on the caller's painter: it fills with whatever brush is set at that
        // moment and leaves the painter without a pen. A direction it does not know points right.
        p.setPen(Qt::NoPen);
        p.drawPolygon(t);
    };
    // Frame steps: a bar beside a triangle.
    if (name == QLatin1String("stepback") || name == QLatin1String("stepforward"))
    {
        const bool back = name == QLatin1String("stepback");
        const int bar = std::max(1, s / 5);
        // Bar, one pixel of gap and triangle together fill the size exactly: 3 + 1 + 11 for size
        // 15. Going back, the bar is on the left and the triangle points at it; going forward,
        // both are mirrored.
        p.fillRect(QRect(back ? g.left() : g.right() - bar + 1, g.top(), bar, s), ink);
        triangle(QRect(back ? g.left() + bar + 1 : g.left(), g.top(), s - bar - 1, s), back ? 'l' : 'r');
        return;
    }
    if (name == QLatin1String("loop"))
    {
        p.setBrush(Qt::NoBrush);
        p.drawArc(g, 30 * 16, 300 * 16);
        triangle(QRect(g.right() - s / 3, g.top() - s / 8, s / 3, s / 3), 'd');
        return;
    }
    if (name == QLatin1String("camera"))
    {
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(g.left(), g.top() + s / 4, s, s * 3 / 4));
        p.fillRect(QRect(g.left() + s / 3, g.top() + s / 8, s / 3, s / 8 + 1), ink);
        p.drawEllipse(QRect(g.center().x() - s / 5, g.top() + s / 2 - s / 5 + s / 8, s * 2 / 5, s * 2 / 5));
        return;
    }
    // The quit box's three actions: lock the screen, change the user, quit.
    if (name == QLatin1String("lock"))
    {
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRect(g.left() + s / 4, g.top(), s / 2, s / 2), 0, 180 * 16);
        p.drawLine(g.left() + s / 4, g.top() + s / 4, g.left() + s / 4, g.top() + s / 2);
        p.drawLine(g.right() - s / 4, g.top() + s / 4, g.right() - s / 4, g.top() + s / 2);
        p.setBrush(ink);
        p.drawRect(QRect(g.left() + s / 8, g.top() + s / 2, s * 3 / 4, s / 2));
        return;
    }
    if (name == QLatin1String("user"))
    {
        p.drawEllipse(QRect(g.center().x() - s / 5, g.top(), s * 2 / 5, s * 2 / 5));
        // The rectangle reaches half a size below the glyph, but only its upper half is drawn,
        // closed by the chord. The shoulders thus end at the bottom of the glyph.
        p.drawChord(QRect(g.left() + s / 8, g.top() + s / 2, s * 3 / 4, s), 0, 180 * 16);
        return;
    }
    if (name == QLatin1String("power"))
    {
        p.setBrush(Qt::NoBrush);
        // From 120 degrees over 300 the arc ends at 60, which leaves a gap of 60 degrees at the
        // top for the upright line.
        p.drawArc(QRect(g.left(), g.top() + s / 8, s, s), 120 * 16, 300 * 16);
        p.drawLine(g.center().x(), g.top(), g.center().x(), g.center().y());
        return;
    }
    // Confirm: a tick.
    if (name == QLatin1String("tick"))
    {
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygon() << QPoint(g.left(), g.center().y()) << QPoint(g.left() + s / 3, g.bottom())
                                  << QPoint(g.right(), g.top()));
        return;
    }
    // A screen of a wall: a monitor on its stand.
    if (name == QLatin1String("wall"))
    {
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(g.left(), g.top(), s, s * 2 / 3));
        p.drawLine(g.center().x(), g.top() + s * 2 / 3, g.center().x(), g.bottom());
        p.drawLine(g.left() + s / 4, g.bottom(), g.right() - s / 4, g.bottom());
        return;
    }
    if (name == QLatin1String("folder"))
    {
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(g.left(), g.top() + s / 4, s, s * 3 / 4));
        p.drawLine(g.left(), g.top() + s / 4, g.left() + s / 8, g.top() + s / 10);
        p.drawLine(g.left() + s / 8, g.top() + s / 10, g.left() + s / 2, g.top() + s / 10);
        return;
    }
    if (name == QLatin1String("speaker"))
    {
        QPolygon cone;
        // The cone's corners are given in order round its outline: a small box at the left that
        // widens to the full height at the middle. The sound arc to its right spans 50 degrees
        // above and below the level.
        cone << QPoint(g.left(), g.top() + s / 3) << QPoint(g.left() + s / 4, g.top() + s / 3)
             << QPoint(g.left() + s / 2, g.top()) << QPoint(g.left() + s / 2, g.bottom())
             << QPoint(g.left() + s / 4, g.bottom() - s / 3) << QPoint(g.left(), g.bottom() - s / 3);
        p.setPen(Qt::NoPen);
        p.drawPolygon(cone);
        p.setPen(QPen(ink, std::max(1, s / 8)));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRect(g.left() + s / 4, g.top() + s / 6, s * 3 / 4, s * 2 / 3), -50 * 16, 100 * 16);
        return;
    }
    if (name == QLatin1String("fast"))
    {
        triangle(QRect(g.left(), g.top(), s / 2, s), 'r');
        triangle(QRect(g.left() + s / 2, g.top(), s / 2, s), 'r');
        return;
    }
    // Slower forward: one play triangle with a minus after it (speed down),
    // so it reads neither as rewind nor as the double triangle of fast.
    if (name == QLatin1String("slow"))
    {
        const int bar = std::max(1, s / 5);
        triangle(QRect(g.left(), g.top(), s * 3 / 5, s), 'r');
        // The minus takes what the triangle leaves after one pixel of gap: for size 15 the
        // triangle is 9 wide, and the bar covers the 5 pixels up to the right edge.
        p.fillRect(QRect(g.left() + s * 3 / 5 + 1, g.center().y() - bar / 2, s - s * 3 / 5 - 1, bar), ink);
        return;
    }
    // The fallback for names not handled above: anything but left, up and down gives a triangle
    // pointing right, so a misspelled name shows as play and not as an error.
    const char dir = name == QLatin1String("left") ? 'l'
                     : name == QLatin1String("up") ? 'u'
                     : name == QLatin1String("down") ? 'd'
                                                     : 'r';
    triangle(g, dir);
}

// A button face with its label or glyph.
void DrawButton(QPainter& p, const QRect& rect, const QString& label, ESkinState state)
{
    const tagLook look = LookOf(state);
    p.save();
    // The frame is drawn without smoothing so its lines stay one sharp pixel; smoothing is
    // switched on only for glyphs. The save and restore pair also undoes these hints.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(look.edge);
    p.setBrush(look.face);
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    if (label == QLatin1String("@check"))
    {
        // A check box: its mark shows only on the pressed picture, the one a
        // checked box draws; the other states are the empty box.
        if (state == ESkinState::Down)
        {
            p.setRenderHint(QPainter::Antialiasing, true);
            DrawGlyph(p, rect, QStringLiteral("dot"), look.ink);
        }
    }
    else if (label.startsWith(QLatin1Char('@')))
    {
        p.setRenderHint(QPainter::Antialiasing, true);
        DrawGlyph(p, rect, label.mid(1), look.ink);
    }
    else if (!label.isEmpty() && !label.startsWith(QLatin1Char('$')))
    {
        p.setFont(SkinLabelFont(label, rect));
        p.setPen(look.ink);
        p.drawText(rect, Qt::AlignCenter, label);
    }
    p.restore();
}

void DrawCombo(QPainter& p, const QRect& rect, ESkinState state)
{
    const tagLook look = LookOf(state);
    p.save();
    p.setPen(look.edge);
    // A factor of 100 leaves the colour as it is, so the field brightens only in the Over state.
    // The other states differ just in the edge and the arrow part.
    p.setBrush(QColor(0x2b, 0x2f, 0x36).lighter(state == ESkinState::Over ? 120 : 100));
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    // The arrow part is 13 pixels wide and stops one pixel short of the right, top and bottom
    // edges, so filling it does not cover the frame.
    const QRect arrow(rect.right() - 13, rect.top() + 1, 13, rect.height() - 2);
    p.fillRect(arrow, look.face);
    p.setRenderHint(QPainter::Antialiasing, true);
    DrawGlyph(p, arrow, QStringLiteral("down"), look.ink);
    p.restore();
}

void DrawTrack(QPainter& p, const QRect& rect)
{
    const int y = rect.center().y();
    p.fillRect(QRect(rect.left() + 2, y - 2, rect.width() - 4, 4), QColor(0x14, 0x16, 0x1a));
    p.setPen(QColor(0x3a, 0x3f, 0x48));
    // The groove covers four rows, y - 2 to y + 1, so this line lies directly under it as a
    // lighter lower lip, with the same margin of two pixels at both ends.
    p.drawLine(rect.left() + 2, y + 2, rect.right() - 2, y + 2);
}

// An alarm lamp: a round bulb on its socket, lit red or dark, on the colour
// of the status cells it sits in.
void DrawLamp(QPainter& p, const QRect& rect, bool lit)
{
    p.fillRect(rect, kCell);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The 8 pixels are kept for the margin and the socket, so both sides must be longer than that
    // for a bulb to appear. A 24 x 24 rect gives a bulb of 16, from 3 to 19 below the top, and a
    // socket that ends at 22.
    const int d = std::min(rect.width(), rect.height()) - 8;
    const QRectF bulb(rect.center().x() - d / 2.0 + 0.5, rect.top() + 3, d, d);
    // The socket is painted before the bulb and begins one pixel inside it, so the bulb covers the
    // joint and no gap shows between them.
    p.fillRect(QRectF(bulb.center().x() - d / 4.0, bulb.bottom() - 1, d / 2.0, 4), QColor(0x6c, 0x71, 0x79));
    // The middle of the glow is moved up and to the left, as if light fell from there.
    QRadialGradient glow(bulb.center() - QPointF(d / 6.0, d / 6.0), d / 1.5);
    glow.setColorAt(0, lit ? QColor(0xff, 0x9a, 0x8a) : QColor(0x6a, 0x70, 0x7a));
    glow.setColorAt(1, lit ? QColor(0xd0, 0x2a, 0x22) : QColor(0x3a, 0x3f, 0x48));
    p.setPen(QPen(lit ? QColor(0x8a, 0x18, 0x12) : QColor(0x2a, 0x2d, 0x33), 1));
    p.setBrush(glow);
    p.drawEllipse(bulb);
}

// A state lamp: a bulb in its colour on a dark cell, lit (down), unlit
// (normal: the colour dimmed, so the kind still shows) or not available
// (disable: an empty grey ring), with an optional glyph beside it. The
// picture is drawn at the size the lamp is shown at and then scaled to the
// picture's size, since the lamp squeezes it back to the shown size.
QImage DrawLed(const QSize& picture, const QSize& shown, const QColor& colour, const QString& glyph, ESkinState state)
{
    QImage image(shown, QImage::Format_RGB32);
    image.fill(kCell);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRect rect = image.rect();
    const bool lit = state == ESkinState::Down;
    const bool none = state == ESkinState::Disable;
    // With a glyph the bulb has to fit the left third, otherwise the whole width. A lamp shown at
    // 48 x 16 with a glyph gets a bulb of 12 pixels around (8, 8), and one of 16 x 16 without a
    // glyph gets the same size in its centre.
    const int d = std::min(glyph.isEmpty() ? rect.width() : rect.width() / 3, rect.height()) - 4;
    const QPointF centre = glyph.isEmpty() ? QRectF(rect).center() : QPointF(2 + d / 2.0, rect.height() / 2.0);
    const QRectF bulb(centre.x() - d / 2.0, centre.y() - d / 2.0, d, d);
    if (none)
    {
        p.setPen(QPen(QColor(0x4b, 0x53, 0x61), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(bulb.adjusted(1, 1, -1, -1));
    }
    else
    {
        QRadialGradient glow(bulb.center() - QPointF(d / 6.0, d / 6.0), d / 1.4);
        // Over is treated like Normal here: neither lit nor missing, so it takes the dimmed
        // colours. In Qt a factor of 300 means a third of the brightness and 500 a fifth.
        glow.setColorAt(0, lit ? colour.lighter(160) : colour.darker(300));
        glow.setColorAt(1, lit ? colour : colour.darker(500));
        p.setPen(QPen(lit ? colour.darker(200) : QColor(0x2a, 0x2d, 0x33), 1));
        p.setBrush(glow);
        p.drawEllipse(bulb);
    }
    if (!glyph.isEmpty())
    {
        const QColor ink = lit ? colour.lighter(130) : none ? QColor(0x4b, 0x53, 0x61) : QColor(0x9a, 0xa0, 0xaa);
        const QRect box(rect.width() / 3, 0, rect.width() - rect.width() / 3, rect.height());
        // DrawGlyph uses only half of the shorter side. Growing the box by a quarter on all sides
        // raises that to three quarters: a box of 32 x 16 becomes 48 x 24 and the glyph 12 pixels
        // instead of 8.
        DrawGlyph(p, box.adjusted(-box.width() / 4, -box.height() / 4, box.width() / 4, box.height() / 4), glyph, ink);
    }
    // Painting has to be finished before the image is read for scaling. The proportions are given
    // up on purpose, because the picture and the shown lamp may differ in shape.
    p.end();
    return image.scaled(picture, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// One part of a design. Parts that a window may stretch (the well and the
// panel) are flat in the stretched direction, so stretching keeps their look.
void DrawArea(QPainter& p, const tagSkinArea& area)
{
    const QRect& r = area.rect;
    if (area.style == QLatin1String("strip"))
    {
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        gradient.setColorAt(0, QColor(0x30, 0x35, 0x3e));
        gradient.setColorAt(1, QColor(0x24, 0x28, 0x2f));
        p.fillRect(r, gradient);
        p.setPen(QColor(0x46, 0x4d, 0x59));
        p.drawLine(r.topLeft(), r.topRight());
        p.setPen(QColor(0x15, 0x17, 0x1b));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        return;
    }
    // The well's ground without its edges: an area whose window lays out its
    // own items on the ground (the alarm centre's tile board) shows no outline
    // around them.
    if (area.style == QLatin1String("ground"))
    {
        p.fillRect(r, QColor(0x0c, 0x0d, 0x10));
        return;
    }
    if (area.style == QLatin1String("well"))
    {
        p.fillRect(r, QColor(0x0c, 0x0d, 0x10));
        p.setPen(QColor(0x12, 0x14, 0x17));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        // The lighter edges come after the dark ones and so own the two corners they share with
        // them, at the bottom left and the top right.
        p.setPen(kFrame);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        return;
    }
    // Any style not matched above ends here as a framed box: cell takes the dark cell colour,
    // other names the panel colour.
    const bool cell = area.style == QLatin1String("cell");
    p.fillRect(r, cell ? kCell : QColor(0x22, 0x26, 0x2c));
    p.setPen(kFrame);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

}  // namespace

QFont SkinLabelFont(const QString& label, const QRect& rect)
{
    // A label wider than its face less a margin on each side ("100W" on a
    // button 34 pixels wide) is drawn smaller, down to 9 pixels, rather than
    // touching or passing the face's edges.
    constexpr int kMargin = 3;
    QFont font(QStringLiteral("Sans Serif"));
    // The size follows the height of the face within 9 to 13 pixels: a face 20 high gives 12, and
    // from 21 upward it stays at 13.
    int pixels = std::max(9, std::min(13, rect.height() - 8));
    font.setPixelSize(pixels);
    // The metrics are made anew in each round because they describe the font as it was when they
    // were built. For a face 34 wide the text may take 28 pixels. At 9 pixels the loop ends even
    // if the label is still too wide.
    while (pixels > 9 && QFontMetrics(font).horizontalAdvance(label) > rect.width() - 2 * kMargin)
        font.setPixelSize(--pixels);
    return font;
}

// Paints the common ground and then the areas in their given order, so a well or cell listed after
// a strip or panel lies on top of it.
QImage DrawSkinDesign(const tagSkinDesign& design)
{
    QImage image(design.width, design.height, QImage::Format_RGB32);
    QPainter p(&image);
    FillBackground(p, image.rect());
    for (const tagSkinArea& area : design.areas)
        DrawArea(p, area);
    return image;
}

// Paints a whole window with its controls in one and the same state, so a full set takes one call
// per state. A control whose kind is not known is passed over and shows the background.
QImage DrawSkinWindow(const tagSkinWindow& window, ESkinState state)
{
    QImage image(window.width, window.height, QImage::Format_RGB32);
    QPainter p(&image);
    FillBackground(p, image.rect());
    // The green areas come before the controls, so a control that reaches into one stays fully
    // visible.
    for (const QRect& area : window.clearAreas)
        p.fillRect(area, QColor(0, 255, 0));
    for (const tagSkinControl& c : window.controls)
    {
        if (c.kind == QLatin1String("button"))
            DrawButton(p, c.rect, c.label, state);
        else if (c.kind == QLatin1String("combo"))
            DrawCombo(p, c.rect, state);
        else if (c.kind == QLatin1String("slider"))
            DrawTrack(p, c.rect);
    }
    return image;
}

QImage DrawSkinThumb(int width, int height, ESkinState state)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kMagenta);
    QPainter p(&image);
    const tagLook look = LookOf(state);
    // Square corners cut by hand: anti-aliased edges would blend into the key colour.
    p.fillRect(QRect(1, 0, width - 2, height), look.edge);
    p.fillRect(QRect(0, 1, width, height - 2), look.edge);
    p.fillRect(QRect(2, 1, width - 4, height - 2), look.ink);
    p.fillRect(QRect(1, 2, width - 2, height - 4), look.ink);
    p.fillRect(QRect(2, 2, width - 4, height - 4), look.face.lighter(150));
    return image;
}

QImage DrawSkinStateSet(const tagSkinStateSet& set, ESkinState state)
{
    QImage image(set.width, set.height, QImage::Format_RGB32);
    QPainter p(&image);
    FillBackground(p, image.rect());
    for (const tagSkinPiece& piece : set.pieces)
    {
        // These two labels must be caught before DrawButton, which would take them for glyph names
        // and, finding none that match, draw a face with a triangle pointing right.
        if (piece.label == QLatin1String("@track"))
            DrawTrack(p, piece.rect);
        else if (piece.label == QLatin1String("@combo"))
            DrawCombo(p, piece.rect, state);
        else
            DrawButton(p, piece.rect, piece.label, state);
    }
    return image;
}

// Draws one picture chosen by its style string. The exact names and the prefixes do not overlap,
// and a style that fits none of them is drawn as a button face. State affects only the styles that
// use it: panel, ground, track and the lamps of the lamp- kind look the same in any state.
QImage DrawSkinPicture(const tagSkinPicture& picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    QPainter p(&image);
    const QRect rect = image.rect();
    const tagLook look = LookOf(picture.state);
    if (picture.style == QLatin1String("panel"))
    {
        FillBackground(p, rect);
    }
    else if (picture.style == QLatin1String("ground"))
    {
        DrawArea(p, tagSkinArea{rect, picture.style});
    }
    else if (picture.style == QLatin1String("track"))
    {
        // A plain fill of the whole picture, unlike DrawTrack, which draws a narrow groove on a
        // ground that is already there.
        p.fillRect(rect, QColor(0x1a, 0x1d, 0x22));
    }
    else if (picture.style == QLatin1String("thumb"))
    {
        p.fillRect(rect, look.face.lighter(130));
        p.setPen(look.edge);
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    else if (picture.style.startsWith(QLatin1String("led:")))
    {
        // led:<r,g,b>:<shown width>x<shown height>[:<glyph>]
        const QStringList f = picture.style.split(QLatin1Char(':'));
        // value() gives an empty string for a part that is not there, and toInt() gives 0 for text
        // that is no number, so a short style does not read past the list. The style
        // led:255,0,0:48x16:bell gives red, 48 x 16 and bell; without the last part the bulb takes
        // the whole lamp.
        const QStringList rgb = f.value(1).split(QLatin1Char(','));
        const QStringList shown = f.value(2).split(QLatin1Char('x'));
        QSize size(shown.value(0).toInt(), shown.value(1).toInt());
        // A shown size that is absent, or has a side of zero or less, falls back to the picture's
        // own size, and the later scaling then changes nothing.
        if (size.isEmpty())
            size = rect.size();
        const QColor colour(rgb.value(0).toInt(), rgb.value(1).toInt(), rgb.value(2).toInt());
        p.drawImage(0, 0, DrawLed(rect.size(), size, colour, f.value(3), picture.state));
    }
    else if (picture.style.startsWith(QLatin1String("lamp-")))
    {
        // Only the exact name lamp-on is lit; any other ending after the prefix gives the dark
        // lamp.
        DrawLamp(p, rect, picture.style == QLatin1String("lamp-on"));
    }
    else if (picture.style == QLatin1String("splits"))
    {
        // The six screen splits (1, 4, 9, 16, 25, 36 windows) stacked 30
        // pixels apart, each a 31 x 27 face at (9, 4 + 30 i).
        FillBackground(p, rect);
        for (int i = 0; i < 6; ++i)
        {
            const QRect face(9, 4 + 30 * i, 31, 27);
            p.setPen(look.edge);
            p.setBrush(look.face);
            p.drawRect(face.adjusted(0, 0, -1, -1));
            const int n = i + 1;
            const QRect grid = face.adjusted(5, 4, -5, -4);
            p.setPen(look.ink);
            p.setBrush(Qt::NoBrush);
            p.drawRect(grid.adjusted(0, 0, -1, -1));
            for (int k = 1; k < n; ++k)
            {
                // Dividers at k/n of the grid, which is 21 x 19 pixels inside the face. For 9
                // windows n is 3, so the offsets are 7 and 14 across and 6 and 12 down. With n = 1
                // the loop does not run and a single empty frame remains.
                const int x = grid.left() + grid.width() * k / n;
                const int y = grid.top() + grid.height() * k / n;
                p.drawLine(x, grid.top(), x, grid.bottom());
                p.drawLine(grid.left(), y, grid.right(), y);
            }
        }
    }
    else if (picture.style.startsWith(QLatin1String("arrow-")))
    {
        p.fillRect(rect, look.face);
        p.setRenderHint(QPainter::Antialiasing, true);
        // The six characters of the prefix are cut off and the rest is the glyph name, so this
        // style works for any glyph and not just for arrows.
        const QString glyph = picture.style.mid(6);
        // A speaker on a small face takes most of it, so it reads as one.
        const QRect box = glyph == QLatin1String("speaker")
                              ? rect.adjusted(-rect.width() / 3, -rect.height() / 3, rect.width() / 3, rect.height() / 3)
                              : rect;
        DrawGlyph(p, box, glyph, look.ink);
    }
    else
    {
        // The text after the first colon becomes the glyph name, so button:close is drawn as
        // @close, and check after the colon gives the check box. A style without a colon leaves
        // the name empty, which ends in the triangle pointing right.
        DrawButton(p, rect, QStringLiteral("@") + picture.style.section(QLatin1Char(':'), 1), picture.state);
    }
    return image;
}
