#pragma once

// Private to platform/: the Qt side of device contexts and GDI objects, for
// the window and control code of the layer (owner draw, custom draw, window
// regions, fonts of windows). Interface thread only.

#include "platform/win/Dc.h"
#include "platform/win/detail/GdiObjects.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <functional>
#include <memory>
#include <vector>

class CRgn;

namespace kavo::win {

struct DcAttributes {
    std::shared_ptr<PenData> pen;
    std::shared_ptr<BrushData> brush;
    std::shared_ptr<FontData> font;
    std::shared_ptr<BitmapData> bitmap;
    HGDIOBJ hPen, hBrush, hFont, hBitmap;
    COLORREF textColor = 0;
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int stretchMode = BLACKONWHITE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    QPoint viewportOrg;
    QPoint windowOrg;
    QPoint position;
    bool hasClip = false;
    QRegion clip; // device coordinates
};

struct DcState {
    enum class Kind { Memory, Painter, Window, Screen };
    Kind kind = Kind::Memory;
    HDC hDC;
    HWND hWnd;                     // window DCs
    QPainter* painter = nullptr;   // Painter kind: the painter it draws through
    QImage scratch;                // memory DC without a bitmap, window outside a paint, screen snapshot
    QRect bounds;                  // the surface in device coordinates
    DcAttributes attr;
    std::vector<DcAttributes> saved;
    CDC* owner = nullptr;          // the CDC that made it
    std::unique_ptr<CDC> wrapper;  // FromHandle's CDC when no owner

    // The image drawn on (the selected bitmap, or the scratch image), or
    // nullptr for a painter DC.
    QImage* Surface();
    // Runs one drawing operation on a painter set up with this DC's origin and
    // clip; false when there is nothing to draw on.
    bool Draw(const std::function<void(QPainter&)>& op);
    // Logical -> device offset.
    QPoint Offset() const { return attr.viewportOrg - attr.windowOrg; }
};

DcState* StateOf(HDC hDC);

QColor ToQColor(COLORREF color);
QBrush ToQBrush(const BrushData* brush);

// A DC drawing through a painter that the caller keeps open (a paint event,
// an owner-draw or custom-draw pass); bounds is the surface in the painter's
// coordinates. Delete it before the painter ends.
HDC CreatePainterDC(QPainter* painter, HWND hWnd, const QRect& bounds);
// A window's DC outside a paint: a scratch surface of the given size, good for
// measuring text; drawing on it is not shown.
HDC CreateScratchDC(HWND hWnd, const QSize& size);
void DeleteDcState(HDC hDC);

// The Qt objects behind GDI handles (null/empty when the handle is not one).
const QImage* BitmapImage(HBITMAP hBitmap);
QImage* MutableBitmapImage(HBITMAP hBitmap);
HBITMAP CreateBitmapFromImage(const QImage& image);
QRegion RegionOf(HRGN hRgn);
HRGN CreateRegionFrom(const QRegion& region);
QFont FontOf(HFONT hFont);
// An icon's picture nearest a size, or a null image.
QImage IconImage(HICON hIcon, int size);
HICON CreateIconFromImages(const std::vector<QImage>& images, bool cursor, QPoint hotspot);

// Dialog units for a template font (face, point size): the base units that
// Windows derives from the font's average character width and cell height.
QSize DialogBaseUnits(const wchar_t* face, int pointSize, int weight, bool italic);
// Converts a rectangle in dialog units to pixels with those base units.
void MapDialogUnits(RECT* rect, QSize baseUnits);

} // namespace kavo::win
