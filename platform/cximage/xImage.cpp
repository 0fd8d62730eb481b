/*
 * Keeps a decoded picture as a QImage behind CxImage. Load and Decode first drop the old picture,
 * then wrap their source in a Qt device and pass it to Read. They store a result only if it
 * decoded, so a null m_picture is what marks an invalid image, and the size, scaling and bitmap
 * methods test it before use. A failed load therefore leaves the image empty, not with its earlier
 * picture.
 */
#include "platform/cximage/xImage.h"

#include "platform/win/CodePage.h"
#include "platform/win/GdiObject.h"
#include "platform/win/RegularFile.h"
#include "platform/win/detail/GdiObjects.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <unistd.h>

#include <cwctype>
#include <string>

class CxImagePicture
{
public:
    QImage image;
};

namespace
{

const char* QtFormat(DWORD type)
{
    switch (type)
    {
    case CXIMAGE_FORMAT_BMP: return "bmp";
    case CXIMAGE_FORMAT_GIF: return "gif";
    case CXIMAGE_FORMAT_JPG: return "jpg";
    case CXIMAGE_FORMAT_PNG: return "png";
    case CXIMAGE_FORMAT_ICO: return "ico";
    default: return nullptr;
    }
}

// Reads with the named decoder first, then by content.
QImage Read(QIODevice& device, DWORD type)
{
    if (const char* format = QtFormat(type))
    {
        QImageReader reader(&device, format);
        reader.setDecideFormatFromContent(false);
        QImage image = reader.read();
        if (!image.isNull())
            return image;
        // The failed attempt may have consumed bytes; without going back, the second reader would
        // start in the middle of the data.
        device.seek(0);
    }
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

} // namespace

CxImage::CxImage() = default;

CxImage::CxImage(const TCHAR* lpszFileName, DWORD dwType)
{
    Load(lpszFileName, dwType);
}

CxImage::CxImage(const BYTE* pBuffer, DWORD dwSize, DWORD dwType)
{
    Decode(pBuffer, dwSize, dwType);
}

// Defaulted here, where CxImagePicture is complete: in the header the unique_ptr could not delete
// it.
CxImage::~CxImage() = default;

DWORD CxImage::GetTypeIdFromName(const TCHAR* lpszExtension)
{
    if (!lpszExtension)
        return CXIMAGE_FORMAT_UNKNOWN;
    std::wstring ext(lpszExtension);
    for (wchar_t& c : ext)
        c = wchar_t(std::towlower(c));
    if (ext == L"bmp" || ext == L"dib")
        return CXIMAGE_FORMAT_BMP;
    if (ext == L"gif")
        return CXIMAGE_FORMAT_GIF;
    if (ext == L"jpg" || ext == L"jpeg" || ext == L"jpe" || ext == L"jfif")
        return CXIMAGE_FORMAT_JPG;
    if (ext == L"png")
        return CXIMAGE_FORMAT_PNG;
    if (ext == L"ico" || ext == L"cur")
        return CXIMAGE_FORMAT_ICO;
    return CXIMAGE_FORMAT_UNKNOWN;
}

bool CxImage::Load(const TCHAR* lpszFileName, DWORD dwType)
{
    Destroy();
    if (!lpszFileName || !*lpszFileName)
        return false;
    QString path = QString::fromStdString(kavo::ToNarrow(lpszFileName, CP_UTF8));
    // Accepts Windows separators: "pics\a.png" becomes "pics/a.png".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only a regular file, opened without waiting on a pipe.
    const int fd = kavo::OpenRegularFile(path.toStdString());
    QFile file;
    // Once open succeeds, AutoCloseHandle makes the QFile close the descriptor. If it fails, the
    // descriptor is still ours and is closed below.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    QImage image = Read(file, dwType);
    if (image.isNull())
        return false;
    m_picture = std::make_unique<CxImagePicture>();
    m_picture->image = std::move(image);
    return true;
}

bool CxImage::Decode(const BYTE* pBuffer, DWORD dwSize, DWORD dwType)
{
    Destroy();
    if (!pBuffer || dwSize == 0)
        return false;
    // fromRawData does not copy, so pBuffer must stay valid until Read returns.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(pBuffer), qsizetype(dwSize));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImage image = Read(buffer, dwType);
    if (image.isNull())
        return false;
    m_picture = std::make_unique<CxImagePicture>();
    m_picture->image = std::move(image);
    return true;
}

bool CxImage::IsValid() const
{
    return m_picture != nullptr;
}

DWORD CxImage::GetWidth() const
{
    return m_picture ? DWORD(m_picture->image.width()) : 0;
}

DWORD CxImage::GetHeight() const
{
    return m_picture ? DWORD(m_picture->image.height()) : 0;
}

bool CxImage::Resample(long newx, long newy, int mode)
{
    // Both sides must be from 1 to 32767. A refused or failed scaling keeps the current picture.
    if (!m_picture || newx <= 0 || newy <= 0 || newx > 32767 || newy > 32767)
        return false;
    QImage scaled = m_picture->image.scaled(int(newx), int(newy), Qt::IgnoreAspectRatio,
                                            mode == 0 ? Qt::FastTransformation : Qt::SmoothTransformation);
    if (scaled.isNull())
        return false;
    // The result replaces the picture, so calls add up: scaling 100 pixels to 10 and back to 100
    // does not restore the lost detail.
    m_picture->image = std::move(scaled);
    return true;
}

HBITMAP CxImage::MakeBitmap(HDC) const
{
    if (!m_picture)
        return HBITMAP();
    auto bitmap = std::make_shared<kavo::win::BitmapData>();
    const QImage& image = m_picture->image;
    // With alpha, colours are stored multiplied by it: red 200 at alpha 128 becomes about 100.
    // Without alpha, plain RGB32 is enough. The picture held here is not changed.
    bitmap->image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                  : QImage::Format_RGB32);
    return HBITMAP::FromValue(kavo::win::AddGdiObject(std::move(bitmap)));
}

bool CxImage::Destroy()
{
    // Does no harm when nothing is held, so Load and Decode can call it on a new image.
    m_picture.reset();
    return true;
}
