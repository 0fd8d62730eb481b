/*
 * Creates, looks up and deletes the records behind pens, brushes, fonts and bitmaps, first as
 * plain API functions and then as classes over them. A creating function validates its input,
 * fills a record and adds it to the shared table, getting back a handle; the class methods pass
 * that handle to Attach. A record can name one owning CGdiObject and can also hold a wrapper built
 * on demand by FromHandle, and Detach and DeleteObject keep these links in step with the table. An
 * object must be empty before it is given a new handle, so call DeleteObject or Detach before
 * creating again.
 */
#include "platform/win/GdiObject.h"

#include "platform/win/Dc.h"
#include "platform/win/Resource.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/detail/GdiObjects.h"
#include "platform/win/detail/ImageFiles.h"

#include <QFontMetrics>

#include <cstring>
#include <unordered_map>
#include <vector>

using namespace kavo::win;

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

namespace {

HGDIOBJ Add(std::shared_ptr<GdiObjectData> data)
{
    return HGDIOBJ(AddGdiObject(std::move(data)));
}

// Builds a new record on each call, or returns null for an index it does not know. Caching and the
// stock mark are left to GetStockObject.
std::shared_ptr<GdiObjectData> MakeStock(int index)
{
    auto solidBrush = [](COLORREF c, UINT style = BS_SOLID) {
        auto b = std::make_shared<BrushData>();
        b->color = c;
        b->style = style;
        return std::shared_ptr<GdiObjectData>(b);
    };
    auto pen = [](int style, COLORREF c) {
        auto p = std::make_shared<PenData>();
        p->style = style;
        p->color = c;
        return std::shared_ptr<GdiObjectData>(p);
    };
    // Positive heights are cell heights, which FontFromLogFont may shrink to make room for the
    // leading; the negative one for the GUI font is used directly as its pixel size.
    auto font = [](const wchar_t* face, int height, BYTE pitch) {
        auto f = std::make_shared<FontData>();
        f->logFont.lfHeight = height;
        f->logFont.lfWeight = FW_NORMAL;
        f->logFont.lfPitchAndFamily = pitch;
        std::wcsncpy(f->logFont.lfFaceName, face, LF_FACESIZE - 1);
        f->font = FontFromLogFont(f->logFont);
        return std::shared_ptr<GdiObjectData>(f);
    };
    switch (index) {
    case WHITE_BRUSH: return solidBrush(RGB(255, 255, 255));
    case LTGRAY_BRUSH: return solidBrush(RGB(192, 192, 192));
    case GRAY_BRUSH: return solidBrush(RGB(128, 128, 128));
    case DKGRAY_BRUSH: return solidBrush(RGB(64, 64, 64));
    case BLACK_BRUSH: return solidBrush(RGB(0, 0, 0));
    case NULL_BRUSH: return solidBrush(0, BS_NULL);
    case DC_BRUSH: return solidBrush(RGB(255, 255, 255));
    case WHITE_PEN: return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return pen(PS_SOLID, RGB(0, 0, 0));
    case DC_PEN: return pen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return pen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return font(L"Courier New", 13, FIXED_PITCH | FF_MODERN);
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return font(L"System", 16, VARIABLE_PITCH | FF_SWISS);
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT: return font(L"MS Shell Dlg", -11, VARIABLE_PITCH | FF_SWISS);
    default: return nullptr;
    }
}

// Without bits the result is a black image; with a bad size it is a null image, which CreateBitmap
// turns into a null handle. The caller has already limited bitcount to 24 or 32.
QImage ImageFromBits(int width, int height, UINT bitcount, const void* bits)
{
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return {};
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::black);
    if (!bits)
        return img;
    const auto* src = static_cast<const unsigned char*>(bits);
    // For 24 bpp and a width of 3, a row holds 9 bytes and is padded to ((9 + 1) / 2) * 2 = 10.
    const int stride = bitcount == 32 ? width * 4 : ((width * 3 + 1) / 2) * 2; // rows padded to 16 bits
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // The product is taken in size_t because the largest accepted size, 32767 rows of 131068
        // bytes, exceeds the int range.
        const unsigned char* row = src + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + x * (bitcount / 8);
            // The source bytes run blue, green, red. qRgb sets alpha to 255, so the fourth byte of
            // a 32-bpp pixel is ignored.
            line[x] = qRgb(p[2], p[1], p[0]);
        }
    }
    return img;
}

} // namespace

// Each stock object is created on first request and its handle remembered, so later calls with the
// same index return the same handle. An unknown index gives a null handle and is not remembered.
HGDIOBJ GetStockObject(int nIndex)
{
    static std::unordered_map<int, HGDIOBJ> stock;
    auto it = stock.find(nIndex);
    if (it != stock.end())
        return it->second;
    auto data = MakeStock(nIndex);
    if (!data)
        return {};
    // Set before the handle is given out: the mark stops Attach from claiming ownership and
    // RemoveGdiObject from erasing the entry.
    data->stock = true;
    HGDIOBJ h = Add(std::move(data));
    stock.emplace(nIndex, h);
    return h;
}

BOOL DeleteObject(HGDIOBJ hObject)
{
    auto data = FindGdiObject(hObject.Value());
    // Icons share the table but are refused here, as is an unknown or already deleted handle.
    if (!data || data->kind == GdiKind::Icon)
        return FALSE;
    if (data->stock)
        return TRUE; // as Windows: deleting a stock object does nothing
    // Removes the table entry only. A CGdiObject that still holds the number is not told, and its
    // own later DeleteObject finds no record and returns FALSE.
    return RemoveGdiObject(hObject.Value()) ? TRUE : FALSE;
}

int GetObject(HGDIOBJ hObject, int nCount, LPVOID lpObject)
{
    auto data = FindGdiObject(hObject.Value());
    if (!data)
        return 0;
    // Serves each kind in the same way: a null buffer asks for the needed size, a buffer that is
    // too small gets nothing and 0, and otherwise the whole record is copied. There are no partial
    // copies.
    auto copy = [&](const auto& record) {
        int size = static_cast<int>(sizeof(record));
        if (!lpObject)
            return size;
        if (nCount < size)
            return 0;
        std::memcpy(lpObject, &record, sizeof(record));
        return size;
    };
    switch (data->kind) {
    case GdiKind::Pen: {
        auto& p = static_cast<PenData&>(*data);
        // LOGPEN carries the width in the x of a POINT; y is unused and set to 0.
        return copy(LOGPEN{static_cast<UINT>(p.style), POINT{p.width, 0}, p.color});
    }
    case GdiKind::Brush: {
        auto& b = static_cast<BrushData&>(*data);
        return copy(LOGBRUSH{b.style, b.color, static_cast<ULONG_PTR>(b.hatch)});
    }
    case GdiKind::Font: return copy(static_cast<FontData&>(*data).logFont);
    case GdiKind::Bitmap: {
        const QImage& img = static_cast<BitmapData&>(*data).image;
        // The values describe the stored image, not the arguments of creation: a bitmap made from
        // 24-bpp bits reports 32, and a width of 100 reports 400 bytes per row. The bits pointer
        // is null; GetBitmapBits reads the pixels.
        return copy(BITMAP{0, img.width(), img.height(), img.width() * 4, 1, 32, nullptr});
    }
    default: return 0;
    }
}

DWORD GetObjectType(HGDIOBJ hObject)
{
    auto data = FindGdiObject(hObject.Value());
    if (!data)
        return 0;
    switch (data->kind) {
    case GdiKind::Pen: return OBJ_PEN;
    case GdiKind::Brush: return OBJ_BRUSH;
    case GdiKind::Font: return OBJ_FONT;
    case GdiKind::Bitmap: return OBJ_BITMAP;
    case GdiKind::Region: return OBJ_REGION;
    // Icons end up here too, so 0 does not prove that the handle is unknown.
    default: return 0;
    }
}

HPEN CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    int style = nPenStyle & PS_STYLE_MASK;
    // Only the style bits under the mask are tested; the record below keeps nPenStyle whole, with
    // its other flags.
    if (style > PS_INSIDEFRAME)
        return {};
    auto p = std::make_shared<PenData>();
    p->style = nPenStyle;
    p->width = std::max(0, nWidth);
    // Drops the top byte, so 0x02112233 is stored as 0x00112233. The brush functions do the same.
    p->color = crColor & 0x00FFFFFF;
    return HPEN(Add(p).Value());
}

HBRUSH CreateSolidBrush(COLORREF crColor)
{
    auto b = std::make_shared<BrushData>();
    b->color = crColor & 0x00FFFFFF;
    return HBRUSH(Add(b).Value());
}

HBRUSH CreateHatchBrush(int nIndex, COLORREF crColor)
{
    if (nIndex < HS_HORIZONTAL || nIndex > HS_DIAGCROSS)
        return {};
    auto b = std::make_shared<BrushData>();
    b->style = BS_HATCHED;
    b->hatch = nIndex;
    b->color = crColor & 0x00FFFFFF;
    return HBRUSH(Add(b).Value());
}

HBRUSH CreatePatternBrush(HBITMAP hBitmap)
{
    auto bmp = FindGdi<BitmapData>(hBitmap.Value(), GdiKind::Bitmap);
    if (!bmp)
        return {};
    auto b = std::make_shared<BrushData>();
    b->style = BS_PATTERN;
    // A deep copy, so changing or deleting the bitmap afterwards leaves the brush as it was.
    b->pattern = bmp->image.copy();
    return HBRUSH(Add(b).Value());
}

HFONT CreateFontIndirect(const LOGFONTW* lpLogFont)
{
    if (!lpLogFont)
        return {};
    auto f = std::make_shared<FontData>();
    f->logFont = *lpLogFont;
    // The caller's name may fill the whole array. It must be terminated before FontFromLogFont
    // reads it as a string.
    f->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    f->font = FontFromLogFont(f->logFont);
    return HFONT(Add(f).Value());
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    if (nPlanes != 1 || (nBitcount != 32 && nBitcount != 24))
        return {};
    // Bits of either depth come out as a 32-bit image, so the rest of the code meets no 24-bpp
    // bitmap made here.
    QImage img = ImageFromBits(nWidth, nHeight, nBitcount, lpBits);
    if (img.isNull())
        return {};
    auto b = std::make_shared<BitmapData>();
    b->image = std::move(img);
    return HBITMAP(Add(b).Value());
}

// CGdiObject

CGdiObject::~CGdiObject()
{
    // Does nothing when the object is empty, which is why RemoveGdiObject detaches a wrapper
    // before letting it be destroyed.
    DeleteObject();
}

// Takes a handle only while this object is empty, and refuses a null one, so a failed create call
// passes through as FALSE. The first object to attach a non-stock handle is recorded as its owner,
// and FromHandle then prefers that object to a separate wrapper.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject || m_hObject)
        return FALSE;
    m_hObject = hObject;
    auto data = FindGdiObject(hObject.Value());
    if (data && !data->owner && !data->stock)
        data->owner = this;
    return TRUE;
}

// Gives the handle up without deleting it. The owner link is cleared only if it points here, so
// detaching a FromHandle wrapper does not disturb the real owner. An empty object returns a null
// handle.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = HGDIOBJ();
    auto data = FindGdiObject(h.Value());
    if (data && data->owner == this)
        data->owner = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detaching comes first, so the record no longer points at this object when its table entry
    // goes. The local h carries the handle on to the delete.
    HGDIOBJ h = Detach();
    auto data = FindGdiObject(h.Value());
    if (data && data->wrapper.get() == this) {
        // A FromHandle wrapper deleting its object: callers may still hold
        // the wrapper, so it is kept (detached) for the rest of the run.
        static std::vector<std::unique_ptr<CGdiObject>> kept;
        // Left in the record, the wrapper would be destroyed by RemoveGdiObject while its own
        // method is still running. For a stock object, which stays in the table, the next
        // FromHandle builds a new wrapper.
        kept.push_back(std::move(data->wrapper));
    }
    return ::DeleteObject(h);
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObject(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const
{
    return ::GetObjectType(m_hObject);
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    // Attach records no owner for a stock object and deleting one changes nothing, so the handle
    // stays valid for other users after this object is destroyed.
    return Attach(GetStockObject(nIndex));
}

namespace {

// Finds the object that stands for a handle: the recorded owner if it is a T, otherwise a wrapper
// made once and kept in the record. An owner of another class, such as a plain CGdiObject holding
// a pen, fails the cast and the kept wrapper is used instead.
template <class T>
T* WrapperOf(HGDIOBJ h)
{
    auto data = FindGdiObject(h.Value());
    if (!data)
        return nullptr;
    if (auto* owner = dynamic_cast<T*>(data->owner))
        return owner;
    if (!data->wrapper) {
        auto w = std::make_unique<T>();
        // Set directly and not through Attach, which would record the wrapper as the owner and
        // keep a later Attach by another object from becoming it.
        w->m_hObject = h;
        data->wrapper = std::move(w);
    }
    // This cast is unchecked. It holds because each caller tests the kind first and each kind is
    // always asked for with the same T.
    return static_cast<T*>(data->wrapper.get());
}

// Icon doubles as the answer for an unknown handle, since no FromHandle here serves icons and both
// cases must end in a null pointer.
GdiKind KindOf(HGDIOBJ h)
{
    auto data = FindGdiObject(h.Value());
    return data ? data->kind : GdiKind::Icon;
}

} // namespace

// The returned object belongs to its owner or to the table, so callers must not delete it. A table
// wrapper is destroyed when its handle is deleted through the API, so do not store the pointer
// beyond that.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    switch (KindOf(hObject)) {
    case GdiKind::Pen: return WrapperOf<CPen>(hObject);
    case GdiKind::Brush: return WrapperOf<CBrush>(hObject);
    case GdiKind::Font: return WrapperOf<CFont>(hObject);
    case GdiKind::Bitmap: return WrapperOf<CBitmap>(hObject);
    case GdiKind::Region: return WrapperOf<CGdiObject>(hObject);
    default: return nullptr;
    }
}

// CPen

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // The result is dropped: a refused style leaves the pen empty, which GetSafeHandle() shows.
    CreatePen(nPenStyle, nWidth, crColor);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lpLogPen)
{
    return lpLogPen ? CreatePen(static_cast<int>(lpLogPen->lopnStyle), lpLogPen->lopnWidth.x, lpLogPen->lopnColor)
                    : FALSE;
}

int CPen::GetLogPen(LOGPEN* pLogPen) const
{
    return GetObject(sizeof(LOGPEN), pLogPen);
}

CPen* CPen::FromHandle(HPEN hPen)
{
    // The kind test guards the unchecked cast in WrapperOf: a brush handle gives null here, not a
    // CBrush seen as a CPen.
    return KindOf(hPen) == GdiKind::Pen ? WrapperOf<CPen>(hPen) : nullptr;
}

// CBrush

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

CBrush::CBrush(int nIndex, COLORREF crColor)
{
    CreateHatchBrush(nIndex, crColor);
}

CBrush::CBrush(CBitmap* pBitmap)
{
    CreatePatternBrush(pBitmap);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    return Attach(::CreateSolidBrush(crColor));
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor)
{
    return Attach(::CreateHatchBrush(nIndex, crColor));
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return pBitmap ? Attach(::CreatePatternBrush(HBITMAP(pBitmap->m_hObject.Value()))) : FALSE;
}

// Rebuilds a brush from its description for solid, hatched and null styles. A pattern brush is
// refused, as its description holds no image.
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush)
{
    if (!lpLogBrush)
        return FALSE;
    switch (lpLogBrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lpLogBrush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lpLogBrush->lbHatch), lpLogBrush->lbColor);
    case BS_NULL: {
        // No API function here makes a null brush, so the record is built and added directly.
        auto b = std::make_shared<BrushData>();
        b->style = BS_NULL;
        return Attach(Add(b));
    }
    default: return FALSE;
    }
}

BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    // The colour is read once, so the brush keeps it even if the system colour changes later.
    return CreateSolidBrush(GetSysColor(nIndex));
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const
{
    return GetObject(sizeof(LOGBRUSH), pLogBrush);
}

CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    return KindOf(hBrush) == GdiKind::Brush ? WrapperOf<CBrush>(hBrush) : nullptr;
}

// CFont

BOOL CFont::CreateFontIndirect(const LOGFONTW* lpLogFont)
{
    return Attach(::CreateFontIndirect(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
    // Zeroed, so copying at most LF_FACESIZE - 1 characters leaves a terminator. With no face
    // name, FontFromLogFont chooses by pitch and family alone.
    LOGFONTW lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    if (lpszFacename)
        std::wcsncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC*)
{
    LOGFONTW lf{};
    // Tenths of a point at a fixed 96 dpi, whatever device context is passed: 90 gives 90 * 96 /
    // 720 = 12, so a height of -12.
    lf.lfHeight = -MulDiv(nPointSize, 96, 720);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (lpszFaceName)
        std::wcsncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONTW* pLogFont) const
{
    return GetObject(sizeof(LOGFONTW), pLogFont);
}

CFont* CFont::FromHandle(HFONT hFont)
{
    return KindOf(hFont) == GdiKind::Font ? WrapperOf<CFont>(hFont) : nullptr;
}

// CBitmap

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return Attach(::LoadBitmap(HINSTANCE(), MAKEINTRESOURCE(nIDResource)));
}

BOOL CBitmap::LoadFromFile(LPCTSTR lpszPath)
{
    QImage img = ReadImageFile(lpszPath);
    // An unreadable file returns before Attach, so the object stays as it was.
    if (img.isNull())
        return FALSE;
    auto b = std::make_shared<BitmapData>();
    b->image = ToBitmapFormat(img);
    return Attach(Add(b));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int nWidth, int nHeight)
{
    // Sizes below 1 are raised to 1, so a request for 0 x 0 yields a 1 x 1 bitmap. The device
    // context plays no part: the result is 32-bit and starts black.
    return Attach(::CreateBitmap(std::max(1, nWidth), std::max(1, nHeight), 1, 32, nullptr));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    return GetObject(sizeof(BITMAP), pBitMap);
}

CSize CBitmap::GetBitmapDimension() const
{
    auto b = FindGdi<BitmapData>(m_hObject.Value(), GdiKind::Bitmap);
    // The size in pixels, or 0 x 0 when no bitmap is held.
    return b ? CSize(b->image.width(), b->image.height()) : CSize();
}

DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
{
    auto b = FindGdi<BitmapData>(m_hObject.Value(), GdiKind::Bitmap);
    if (!b || !lpBits)
        return 0;
    // Converts a copy to plain ARGB32, which undoes any premultiplied alpha and leaves the bitmap
    // itself untouched.
    QImage img = b->image.convertToFormat(QImage::Format_ARGB32);
    const size_t row = static_cast<size_t>(img.width()) * 4;
    // Caps the count at the size of the image. For 10 x 10 pixels a row is 40 bytes: a count of
    // 1000 copies 400, and a count of 50 copies one full row and 10 bytes of the next.
    const size_t total = std::min<size_t>(dwCount, row * img.height());
    auto* out = static_cast<unsigned char*>(lpBits);
    for (size_t done = 0, y = 0; done < total; ++y) {
        size_t n = std::min(row, total - done);
        std::memcpy(out + done, img.constScanLine(static_cast<int>(y)), n);
        done += n;
    }
    return static_cast<DWORD>(total);
}

DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits)
{
    auto b = FindGdi<BitmapData>(m_hObject.Value(), GdiKind::Bitmap);
    if (!b || !lpBits)
        return 0;
    QImage& img = b->image;
    const size_t row = static_cast<size_t>(img.width()) * 4;
    const size_t total = std::min<size_t>(dwCount, row * img.height());
    const auto* in = static_cast<const unsigned char*>(lpBits);
    const bool keepAlpha = img.hasAlphaChannel();
    for (size_t done = 0, y = 0; done < total; ++y) {
        size_t n = std::min(row, total - done);
        // scanLine detaches the image data if it is shared, so QImage copies taken earlier keep
        // their old pixels.
        std::memcpy(img.scanLine(static_cast<int>(y)), in + done, n);
        if (!keepAlpha) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(static_cast<int>(y)));
            // RGB32 images need 0xFF in the top byte, whatever the caller sent. Only whole pixels
            // are touched: with 10 bytes left in a row, two pixels are set and the third keeps its
            // alpha.
            for (size_t x = 0; x < n / 4; ++x)
                line[x] |= 0xFF000000u;
        }
        done += n;
    }
    return static_cast<DWORD>(total);
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap)
{
    return KindOf(hBitmap) == GdiKind::Bitmap ? WrapperOf<CBitmap>(hBitmap) : nullptr;
}
