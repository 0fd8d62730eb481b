/*
 * Reads pictures, icons and cursors into premultiplied or plain 32-bit images. ReadImageFile loads
 * the whole file through ReadFileBytes and tries Qt's general decoder first; bytes it can't decode
 * go to ReadIconImages, whose widest picture is then taken. Failure at any step gives an empty
 * result, not an error.
 */
#include "platform/win/detail/ImageFiles.h"

#include "platform/win/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <unistd.h>

namespace kavo::win {

QByteArray ReadFileBytes(const wchar_t* path)
{
    if (!path || !*path)
        return {};
    QString p = QString::fromWCharArray(path);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only a regular file, opened without waiting on a pipe.
    const int fd = OpenRegularFile(p.toStdString());
    QFile f;
    // On success QFile owns the descriptor and closes it when f goes out of scope; when its open
    // fails, the descriptor is closed by hand below.
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    return f.readAll();
}

QImage ReadImageFile(const wchar_t* path)
{
    QByteArray bytes = ReadFileBytes(path);
    if (bytes.isEmpty())
        return {};
    QImage img;
    img.loadFromData(bytes);
    if (img.isNull()) {
        // ReadIconImages sorts by ascending width, so back() is the widest picture.
        std::vector<QImage> icons = ReadIconImages(bytes);
        if (!icons.empty())
            img = icons.back();
    }
    return img;
}

QImage ToBitmapFormat(const QImage& image)
{
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

std::vector<QImage> ReadIconImages(const QByteArray& bytes)
{
    std::vector<QImage> images;
    QByteArray data = bytes;
    // The icon reader also takes cursors when told the format.
    const bool cursor = data.size() >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 2 && data[3] == 0;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, cursor ? "cur" : QByteArray());
    if (!cursor && data.size() >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0)
        reader.setFormat("ico");
    // A reader may report no count, so one read is still tried; undecodable pictures are skipped.
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage img = reader.read();
        if (!img.isNull())
            images.push_back(img.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    std::sort(images.begin(), images.end(), [](const QImage& a, const QImage& b) { return a.width() < b.width(); });
    return images;
}

QPoint CursorHotspot(const QByteArray& bytes)
{
    // Directory header (6 bytes), then the first entry: the hot spot sits
    // where icons keep planes and bit count.
    if (bytes.size() < 6 + 16 || bytes[2] != 2)
        return {};
    auto u16 = [&](int at) {
        // Little-endian: bytes 5 and 1 give 5 + 256 = 261. The unsigned casts keep bytes above 127
        // from turning negative.
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    return QPoint(u16(6 + 4), u16(6 + 6));
}

} // namespace kavo::win
