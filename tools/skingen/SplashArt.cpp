/*
 * Draws the start-up splash and the pieces of its progress bar in code, at fixed sizes. Each call
 * paints a new image and hands it back; saving it is left to the caller.
 */
#include "tools/skingen/SplashArt.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 280;
constexpr int kBarHeight = 10;

} // namespace

QImage DrawSplashPicture(bool chinese)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient back(0, 0, 0, kHeight);
    back.setColorAt(0.0, QColor(0x2b, 0x31, 0x3b));
    back.setColorAt(1.0, QColor(0x14, 0x16, 0x1a));
    // The pixels of a new QImage are not initialised, so the gradient has to cover the whole
    // picture before anything else is drawn.
    p.fillRect(image.rect(), back);
    p.setPen(QColor(0x3a, 0x41, 0x4d));
    // drawRect puts its right and bottom lines one past the given size, so without the -1 they
    // would fall outside the picture.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    // A camera lens as the mark: rings round a lit centre.
    const QPointF centre(kWidth / 2.0, 96);
    p.setPen(QPen(QColor(0x5f, 0x6b, 0x7d), 3));
    p.setBrush(QColor(0x20, 0x24, 0x2b));
    // The circles go from large to small, since each is filled and would hide a smaller one drawn
    // before it.
    p.drawEllipse(centre, 44, 44);
    p.setPen(QPen(QColor(0x05, 0xd4, 0xe6), 2));
    p.drawEllipse(centre, 28, 28);
    p.setBrush(QColor(0x05, 0xd4, 0xe6));
    p.drawEllipse(centre, 9, 9);
    QFont title(chinese ? QStringLiteral("WenQuanYi Micro Hei") : QStringLiteral("Sans Serif"));
    title.setPixelSize(26);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0xe6, 0xe8, 0xeb));
    const QString name = chinese ? QStringLiteral("视频监控系统") : QStringLiteral("Video Monitor");
    p.drawText(QRect(0, 156, kWidth, 36), Qt::AlignCenter, name);
    return image;
}

QImage DrawProgressPiece(const QString& piece)
{
    // The middle piece has no side edge, so a single column shows all of it.
    const int width = piece == QLatin1String("mid") ? 1 : 4;
    QImage image(width, kBarHeight, QImage::Format_RGB32);
    image.fill(QColor(0x2e, 0x8b, 0xe6));
    QPainter p(&image);
    p.setPen(QColor(0x1b, 0x5a, 0x99));
    p.drawLine(0, 0, width - 1, 0);
    p.drawLine(0, kBarHeight - 1, width - 1, kBarHeight - 1);
    if (piece == QLatin1String("left"))
        p.drawLine(0, 0, 0, kBarHeight - 1);
    else if (piece == QLatin1String("right"))
        p.drawLine(width - 1, 0, width - 1, kBarHeight - 1);
    return image;
}
