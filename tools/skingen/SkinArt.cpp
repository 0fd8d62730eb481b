#include "tools/skingen/SkinArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace {

const QColor kMagenta(255, 0, 255);
const QColor kBackTop(0x26, 0x2a, 0x31);
const QColor kBackBottom(0x1c, 0x1f, 0x24);
const QColor kFrame(0x3a, 0x3f, 0x48);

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
        return {QColor(0x2a, 0x2d, 0x33), QColor(0x34, 0x38, 0x3f), QColor(0x6c, 0x71, 0x79)};
    case ESkinState::Normal:
        break;
    }
    return {QColor(0x34, 0x3a, 0x44), QColor(0x4b, 0x53, 0x61), QColor(0xe6, 0xe9, 0xee)};
}

void FillBackground(QPainter& p, const QRect& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, kBackTop);
    gradient.setColorAt(1, kBackBottom);
    p.fillRect(rect, gradient);
    p.setPen(kFrame);
    p.drawRect(rect.adjusted(0, 0, -1, -1));
}

void DrawGlyph(QPainter& p, const QRect& box, const QString& name, const QColor& ink)
{
    const int s = std::max(4, std::min(box.width(), box.height()) * 5 / 10);
    const QRect g(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    p.setPen(QPen(ink, std::max(1, s / 6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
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
        if (name == QLatin1String("max"))
            p.setBrush(Qt::NoBrush);
        p.drawRect(g);
        return;
    }
    if (name == QLatin1String("pause"))
    {
        p.fillRect(QRect(g.left(), g.top(), s / 3, s), ink);
        p.fillRect(QRect(g.right() - s / 3 + 1, g.top(), s / 3, s), ink);
        return;
    }
    if (name == QLatin1String("dot"))
    {
        p.drawEllipse(g.adjusted(s / 4, s / 4, -s / 4, -s / 4));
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
        p.setPen(Qt::NoPen);
        p.drawPolygon(t);
    };
    if (name == QLatin1String("fast") || name == QLatin1String("slow"))
    {
        const char dir = name == QLatin1String("fast") ? 'r' : 'l';
        triangle(QRect(g.left(), g.top(), s / 2, s), dir);
        triangle(QRect(g.left() + s / 2, g.top(), s / 2, s), dir);
        return;
    }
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
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(look.edge);
    p.setBrush(look.face);
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    if (label.startsWith(QLatin1Char('@')))
    {
        p.setRenderHint(QPainter::Antialiasing, true);
        DrawGlyph(p, rect, label.mid(1), look.ink);
    }
    else if (!label.isEmpty())
    {
        QFont font(QStringLiteral("Sans Serif"));
        font.setPixelSize(std::max(9, std::min(13, rect.height() - 8)));
        p.setFont(font);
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
    p.setBrush(QColor(0x2b, 0x2f, 0x36).lighter(state == ESkinState::Over ? 120 : 100));
    p.drawRect(rect.adjusted(0, 0, -1, -1));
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
    p.drawLine(rect.left() + 2, y + 2, rect.right() - 2, y + 2);
}

}  // namespace

QImage DrawSkinWindow(const tagSkinWindow& window, ESkinState state)
{
    QImage image(window.width, window.height, QImage::Format_RGB32);
    QPainter p(&image);
    FillBackground(p, image.rect());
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
        if (piece.label == QLatin1String("@track"))
            DrawTrack(p, piece.rect);
        else if (piece.label == QLatin1String("@combo"))
            DrawCombo(p, piece.rect, state);
        else
            DrawButton(p, piece.rect, piece.label, state);
    }
    return image;
}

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
    else if (picture.style == QLatin1String("track"))
    {
        p.fillRect(rect, QColor(0x1a, 0x1d, 0x22));
    }
    else if (picture.style == QLatin1String("thumb"))
    {
        p.fillRect(rect, look.face.lighter(130));
        p.setPen(look.edge);
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    else if (picture.style.startsWith(QLatin1String("arrow-")))
    {
        p.fillRect(rect, look.face);
        p.setRenderHint(QPainter::Antialiasing, true);
        DrawGlyph(p, rect, picture.style.mid(6), look.ink);
    }
    else
    {
        DrawButton(p, rect, QStringLiteral("@") + picture.style.section(QLatin1Char(':'), 1), picture.state);
    }
    return image;
}
