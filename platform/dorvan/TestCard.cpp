/*
 * Draws a test picture with colour bars, a moving white bar and text lines, and hands it out as
 * pixels, as an enlarged cut-out or as an image file. DrawCard does the drawing for all three; the
 * picture settings act on the colour bars alone. Pixel results are rows from top to bottom without
 * gaps, and an unusable size gives an empty result.
 */
#include "platform/dorvan/detail/TestCard.h"

#include "platform/dorvan/detail/ImageFile.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstring>

// Each setting is neutral at 50. Hue 75 turns the colour by 25 * 36 / 10 = 90 degrees; the added
// 360 keeps hues below 50 from going negative. The result has no alpha.
uint32_t AdjustCardColor(uint32_t rgb, const tagTestCard& card)
{
    QColor colour = QColor::fromRgb(rgb);
    int h = 0, sat = 0, v = 0;
    colour.getHsv(&h, &sat, &v);
    // Greys have no hue and report -1, which must pass through unchanged.
    if (h >= 0)
        h = (h + (card.hue - 50) * 36 / 10 + 360) % 360;
    sat = std::clamp(sat * card.saturation / 50, 0, 255);
    // Contrast spreads values around the middle, 128: value 192 at contrast 100 gives 64 * 2 + 128
    // = 256, cut to 255. Brightness shifts the result afterwards.
    v = std::clamp((v - 128) * card.contrast / 50 + 128 + (card.brightness - 50) * 5 / 2, 0, 255);
    colour.setHsv(h, sat, v);
    return colour.rgb() & 0xFFFFFFu;
}

namespace {

QImage DrawCard(const tagTestCard& card, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(16, 16, 16));
    QPainter painter(&image);
    static const QColor kBars[] = {QColor(192, 192, 192), QColor(192, 192, 0), QColor(0, 192, 192),
                                   QColor(0, 192, 0),     QColor(192, 0, 192), QColor(192, 0, 0),
                                   QColor(0, 0, 192)};
    const int barsHeight = height * 2 / 3;
    const int count = static_cast<int>(std::size(kBars));
    for (int i = 0; i < count; ++i) {
        // Both edges use the same formula, so neighbouring bars meet even when the width does not
        // divide by 7: at width 100 the second runs from 14 to 28.
        const int x0 = width * i / count;
        const int x1 = width * (i + 1) / count;
        painter.fillRect(x0, 0, x1 - x0, barsHeight, QColor::fromRgb(AdjustCardColor(kBars[i].rgb(), card)));
    }
    // The moving bar: one eighth of the width, stepping with each frame.
    const int barWidth = std::max(1, width / 8);
    // At least 1, as it divides below. At width 640 the bar is 80 wide, travel is 560 and the step
    // 16, so it starts over after 35 frames.
    const int travel = std::max(1, width - barWidth);
    const int x = (card.frame * std::max(1, width / 40)) % travel;
    painter.fillRect(x, barsHeight, barWidth, std::max(1, height / 24), Qt::white);

    QFont font = painter.font();
    font.setPixelSize(std::max(8, height / 16));
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRect lower(0, barsHeight + height / 24, width, height - barsHeight - height / 24);
    const QString lines = QString::fromUtf8(card.deviceName.c_str()) + QStringLiteral(" / ") +
                          QString::fromUtf8(card.channelName.c_str()) + QStringLiteral("\n") +
                          QString::fromUtf8(card.timeText.c_str()) + QStringLiteral("  #") +
                          QString::number(card.frame);
    if (!card.ptzText.empty())
        painter.drawText(QRect(0, 0, width, barsHeight), Qt::AlignCenter, QString::fromUtf8(card.ptzText.c_str()));
    painter.drawText(lower, Qt::AlignCenter, lines);
    return image;
}

} // namespace

std::vector<uint32_t> RenderZoomedCard(const tagTestCard& card, int sourceWidth, int sourceHeight, const int (&rect)[4],
                                       int width, int height)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0)
        return {};
    // The right and bottom edges in rect are exclusive, while QRect's corner points are inclusive,
    // hence the -1. Parts outside the source are cut off.
    const QRect part = QRect(QPoint(rect[0], rect[1]), QPoint(rect[2] - 1, rect[3] - 1))
                           .intersected(QRect(0, 0, sourceWidth, sourceHeight));
    if (part.isEmpty())
        return {};
    // Drawn at the source size and enlarged afterwards, so text and bars grow as in a real zoom.
    // Scaling may change the pixel format, so it is set back before the rows are copied as 32-bit
    // values.
    const QImage image = DrawCard(card, sourceWidth, sourceHeight)
                             .copy(part)
                             .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(width)], image.constScanLine(y),
                    static_cast<size_t>(width) * sizeof(uint32_t));
    return pixels;
}

std::vector<uint32_t> RenderTestCard(const tagTestCard& card, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    const QImage image = DrawCard(card, width, height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(width)], image.constScanLine(y),
                    static_cast<size_t>(width) * sizeof(uint32_t));
    return pixels;
}

bool SaveTestCard(const tagTestCard& card, int width, int height, const std::string& path)
{
    if (width <= 0 || height <= 0 || path.empty())
        return false;
    return SaveImageFile(DrawCard(card, width, height), path);
}
