/*
 * Encodes the image in memory and hands the bytes to the atomic writer only once encoding
 * succeeded, so a failed encode leaves the target path untouched.
 */
#include "platform/dorvan/detail/ImageFile.h"

#include "platform/win/AtomicFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImage>

#include <string_view>

bool SaveImageFile(const QImage& image, const std::string& path, const char* format)
{
    if (path.empty())
        return false;
    // Without a format the path's suffix picks it: "shot.png" gives "png".
    const QByteArray kind = format ? QByteArray(format) : QFileInfo(QString::fromStdString(path)).suffix().toLatin1();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, kind.constData()))
        return false;
    return kavo::CAtomicFile::Write(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
