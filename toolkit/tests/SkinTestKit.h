#pragma once

// Small fixtures for the skin tests: pictures made in code, a throw-away
// program folder with skin ini files, and a host window for controls.

#include "platform/testing/WinTest.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Profile.h"
#include "platform/win/Wnd.h"
#include "toolkit/SkinImageCache.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace skintest {

// A picture whose pixel (x, y) is colour(x, y).
inline HBITMAP MakePicture(int w, int h, const std::function<COLORREF(int, int)>& colour)
{
    std::vector<BYTE> bits;
    bits.reserve(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const COLORREF c = colour(x, y);
            bits.push_back(GetBValue(c));
            bits.push_back(GetGValue(c));
            bits.push_back(GetRValue(c));
            bits.push_back(255);
        }
    return ::CreateBitmap(w, h, 1, 32, bits.data());
}

inline HBITMAP MakeSolid(int w, int h, COLORREF c)
{
    return MakePicture(w, h, [c](int, int) { return c; });
}

// The pixels of a picture, row by row.
inline std::vector<COLORREF> PixelsOf(HBITMAP hBitmap, int* pWidth = nullptr)
{
    CBitmap* wrapper = CBitmap::FromHandle(hBitmap);
    BITMAP info{};
    if (!wrapper || !wrapper->GetBitmap(&info))
        return {};
    if (pWidth)
        *pWidth = info.bmWidth;
    std::vector<BYTE> bits(static_cast<std::size_t>(info.bmWidth) * info.bmHeight * 4);
    wrapper->GetBitmapBits(static_cast<DWORD>(bits.size()), bits.data());
    std::vector<COLORREF> pixels;
    for (std::size_t at = 0; at < bits.size(); at += 4)
        pixels.push_back(RGB(bits[at + 2], bits[at + 1], bits[at]));
    return pixels;
}

// Writes a 24-bit BMP file whose pixel (x, y) is colour(x, y).
inline void WriteBmpPicture(const std::string& path, int w, int h, const std::function<COLORREF(int, int)>& colour)
{
    const int row = (w * 3 + 3) & ~3;
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * h);
    std::vector<unsigned char> file(size, 0);
    const auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const COLORREF c = colour(x, h - 1 - y);  // rows are stored bottom up
            const int at = 54 + y * row + x * 3;
            file[at] = GetBValue(c);
            file[at + 1] = GetGValue(c);
            file[at + 2] = GetRValue(c);
        }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), size);
}

// How many pixels of an area of a grabbed image pass a test.
inline int CountWhere(const kavo::test::CGrabbedImage& image, const RECT& area,
                      const std::function<bool(COLORREF)>& test)
{
    int n = 0;
    for (int y = std::max<int>(0, area.top); y < std::min<int>(image.height, area.bottom); ++y)
        for (int x = std::max<int>(0, area.left); x < std::min<int>(image.width, area.right); ++x)
            n += test(image.Pixel(x, y)) ? 1 : 0;
    return n;
}

// A strong red, as text drawn in red comes out.
inline bool Reddish(COLORREF c)
{
    return GetRValue(c) > 180 && GetGValue(c) < 80 && GetBValue(c) < 80;
}

// A memory surface of one colour to paint on and read back.
class CSurface
{
public:
    CSurface(int w, int h, COLORREF fill)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateCompatibleBitmap(&m_dc, w, h);
        m_old = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, w, h, fill);
    }
    ~CSurface() { m_dc.SelectObject(m_old); }
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
};

// Writes a 24-bit BMP file of one colour.
inline void WriteBmp(const std::string& path, int w, int h, COLORREF c)
{
    WriteBmpPicture(path, w, h, [c](int, int) { return c; });
}

// A program folder with "Interface/<name>" files; removed with the object.
class CSkinFolder
{
public:
    CSkinFolder()
    {
        static std::atomic<int> serial{0};
        m_dir = std::filesystem::temp_directory_path() /
                ("kavo_skin_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(m_dir / "Interface");
    }
    ~CSkinFolder()
    {
        kavo::FlushProfileCache();
        SkinImageCache::Instance().Clear();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    CSkinFolder(const CSkinFolder&) = delete;
    CSkinFolder& operator=(const CSkinFolder&) = delete;

    // With its trailing separator, as the loader takes it.
    CString Base() const { return CString((m_dir.string() + "/").c_str()); }
    void Write(const std::string& relative, const std::string& body) const
    {
        std::ofstream(m_dir / relative, std::ios::binary) << body;
        kavo::FlushProfileCache();
    }
    CString Path(const std::string& relative) const { return CString((m_dir / relative).string().c_str()); }
    std::string NarrowPath(const std::string& relative) const { return (m_dir / relative).string(); }

private:
    std::filesystem::path m_dir;
};

// A visible top-level window to hold controls.
class CHostWnd : public CWnd
{
public:
    explicit CHostWnd(int w = 400, int h = 300)
    {
        InitCommonControls();
        CreateEx(0, AfxRegisterWndClass(0), L"SkinHost", WS_POPUP | WS_VISIBLE, 0, 0, w, h, HWND(), HMENU());
    }
    ~CHostWnd() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
};

}  // namespace skintest
