#pragma once

#include "platform/win/WinTypes.h"

#include <memory>

// Picture types, as GetTypeIdFromName gives them.
enum ENUM_CXIMAGE_FORMATS : DWORD
{
    CXIMAGE_FORMAT_UNKNOWN = 0,
    CXIMAGE_FORMAT_BMP = 1,
    CXIMAGE_FORMAT_GIF = 2,
    CXIMAGE_FORMAT_JPG = 3,
    CXIMAGE_FORMAT_PNG = 4,
    CXIMAGE_FORMAT_ICO = 5,
};

class CxImagePicture;

// A picture loaded from a file or from memory (BMP, JPEG, PNG, GIF, ICO),
// scaled, and turned into a bitmap of the Windows layer. A type names the
// decoder to try first; a picture whose content is of another known type is
// still read. Anything unreadable leaves the image invalid.
class CxImage
{
public:
    CxImage();
    CxImage(const TCHAR* lpszFileName, DWORD dwType);
    CxImage(const BYTE* pBuffer, DWORD dwSize, DWORD dwType);
    ~CxImage();
    CxImage(const CxImage&) = delete;
    CxImage& operator=(const CxImage&) = delete;

    // The type of an extension ("jpg", "JPEG", "bmp", ...); UNKNOWN for others.
    static DWORD GetTypeIdFromName(const TCHAR* lpszExtension);

    bool Load(const TCHAR* lpszFileName, DWORD dwType = CXIMAGE_FORMAT_UNKNOWN);
    bool Decode(const BYTE* pBuffer, DWORD dwSize, DWORD dwType);
    bool IsValid() const;
    DWORD GetWidth() const;
    DWORD GetHeight() const;
    // Scales to newx x newy (both above 0): mode 0 nearest pixel, any other
    // mode smooth.
    bool Resample(long newx, long newy, int mode = 1);
    // A new bitmap of the picture, owned by the caller (DeleteObject); 0 when
    // the image is invalid. The device context is not needed here.
    HBITMAP MakeBitmap(HDC hdc = HDC()) const;
    // Frees the picture; the image becomes invalid.
    bool Destroy();

private:
    std::unique_ptr<CxImagePicture> m_picture;
};
