// The Qt objects behind GDI handles, for the window and control code, and the
// dialog-unit conversion of dialog templates.

#include "platform/win/detail/DcAccess.h"

#include <QFontMetrics>

#include <cstring>

namespace kavo::win {

// The pointer aims into the table's own record and nothing here keeps that record alive. Use it at
// once, and not after the bitmap's handle is deleted.
const QImage* BitmapImage(HBITMAP hBitmap)
{
    auto b = FindGdi<BitmapData>(hBitmap.Value(), GdiKind::Bitmap);
    return b ? &b->image : nullptr;
}

// Gives the same image as BitmapImage, so painting through the pointer changes the bitmap for
// every holder of the handle.
QImage* MutableBitmapImage(HBITMAP hBitmap)
{
    auto b = FindGdi<BitmapData>(hBitmap.Value(), GdiKind::Bitmap);
    return b ? &b->image : nullptr;
}

HBITMAP CreateBitmapFromImage(const QImage& image)
{
    if (image.isNull())
        return {};
    auto b = std::make_shared<BitmapData>();
    // Every branch ends in a 32-bit format, because SetBitmapBits copies four bytes per pixel
    // straight into the scan lines.
    b->image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
    return HBITMAP(AddGdiObject(b));
}

QFont FontOf(HFONT hFont)
{
    auto f = FindGdi<FontData>(hFont.Value(), GdiKind::Font);
    // An unknown or deleted handle still gets a usable font, the stock GUI font.
    if (f)
        return f->font;
    auto stock = FindGdi<FontData>(DefaultGuiFont().Value(), GdiKind::Font);
    return stock ? stock->font : QFont();
}

QImage IconImage(HICON hIcon, int size)
{
    auto icon = FindGdi<IconData>(hIcon.Value(), GdiKind::Icon);
    return icon ? icon->Best(size) : QImage();
}

HICON CreateIconFromImages(const std::vector<QImage>& images, bool cursor, QPoint hotspot)
{
    if (images.empty())
        return {};
    auto icon = std::make_shared<IconData>();
    for (const QImage& img : images)
        icon->images.push_back(img.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    icon->cursor = cursor;
    icon->hotspot = hotspot;
    return HICON(AddGdiObject(icon));
}

QSize DialogBaseUnits(const wchar_t* face, int pointSize, int weight, bool italic)
{
    LOGFONTW lf{};
    // A negative height asks for the em height: 8 points give MulDiv(8, 96, 72) = 11, so -11.
    lf.lfHeight = -MulDiv(pointSize > 0 ? pointSize : 8, 96, 72);
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    if (face)
        std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    const QFontMetrics fm(FontFromLogFont(lf));
    // As Windows: the average width of the 52 letters, rounded, and the
    // font's cell height.
    const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // A 312-pixel advance gives 312 / 26 = 12, then (12 + 1) / 2 = 6.
    return QSize((letters / 26 + 1) / 2, fm.height());
}

void MapDialogUnits(RECT* rect, QSize baseUnits)
{
    if (!rect)
        return;
    // With base units 6 x 13, x = 50 becomes 75 and y = 14 becomes 23 (22.75 rounded).
    rect->left = MulDiv(rect->left, baseUnits.width(), 4);
    rect->right = MulDiv(rect->right, baseUnits.width(), 4);
    rect->top = MulDiv(rect->top, baseUnits.height(), 8);
    rect->bottom = MulDiv(rect->bottom, baseUnits.height(), 8);
}

} // namespace kavo::win
