/*
 * Builds an icon or cursor file whole in memory, then writes it in one go. Dib encodes the images
 * first, because the directory at the front must give the size and position of each; header,
 * directory and images follow in that order. The two public functions differ in the type number
 * and in whether a hotspot is stored.
 */
#include "tools/imggen/IcoWriter.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

namespace {

void Put16(QByteArray& b, int v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(QByteArray& b, quint32 v)
{
    Put16(b, static_cast<int>(v & 0xFFFF));
    Put16(b, static_cast<int>(v >> 16));
}

// The image part of an entry: header, colour rows bottom-up, then the mask
// (1 where transparent), rows padded to 32 bits.
QByteArray Dib(const QImage& source)
{
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    QByteArray b;
    Put32(b, 40);
    Put32(b, static_cast<quint32>(w));
    // The height counts colour rows and mask rows together, so a 32 pixel image states 64.
    Put32(b, static_cast<quint32>(h * 2));
    Put16(b, 1);
    Put16(b, 32);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            QRgb p = img.pixel(x, y);
            b.append(static_cast<char>(qBlue(p)));
            b.append(static_cast<char>(qGreen(p)));
            b.append(static_cast<char>(qRed(p)));
            b.append(static_cast<char>(qAlpha(p)));
        }
    // One bit per pixel in whole 4-byte units: 16 or 32 pixels take 4 bytes, 33 take 8.
    const int maskStride = ((w + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(img.pixel(x, y)) == 0)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        b.append(row);
    }
    return b;
}

bool Write(const QString& path, const std::vector<QImage>& images, int type, QPoint hotspot)
{
    QByteArray out;
    Put16(out, 0);
    Put16(out, type);
    Put16(out, static_cast<int>(images.size()));
    std::vector<QByteArray> dibs;
    for (const QImage& img : images)
        dibs.push_back(Dib(img));
    // Two images start at 6 + 32 = 38. A 16 by 16 one takes 40 + 1024 + 64 = 1128 bytes, so the
    // next begins at 1166.
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.append(static_cast<char>(images[i].width() & 0xFF));
        out.append(static_cast<char>(images[i].height() & 0xFF));
        out.append('\0');
        out.append('\0');
        // A cursor entry keeps its hotspot in the two fields where an icon has colour planes and
        // bit depth.
        Put16(out, type == 2 ? hotspot.x() : 1);
        Put16(out, type == 2 ? hotspot.y() : 32);
        Put32(out, static_cast<quint32>(dibs[i].size()));
        Put32(out, offset);
        offset += static_cast<quint32>(dibs[i].size());
    }
    for (const QByteArray& d : dibs)
        out.append(d);
    // The target is replaced only in commit(), which also reports a failed write, so a failure
    // leaves an existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(out);
    return f.commit();
}

} // namespace

bool WriteIconFile(const QString& path, const std::vector<QImage>& sizes)
{
    return Write(path, sizes, 1, QPoint());
}

bool WriteCursorFile(const QString& path, const QImage& image, QPoint hotspot)
{
    return Write(path, {image}, 2, hotspot);
}
