// Painting seen through live windows: an owner-drawn control painted by its
// parent's WM_DRAWITEM handler, a window shaped by a colour-keyed bitmap and
// hit-tested through its region, and a window's grabbed pixels against the
// same drawing done in a memory DC.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Dc.h"
#include "platform/win/HeaderCtrl.h"
#include "platform/win/ImageList.h"
#include "platform/win/Rgn.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kavo::test;

namespace {

// Marks transparent pixels in the icons and the holes in the shaped windows, so no visible part of
// a drawing may use this colour.
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kOwner = RGB(0, 128, 64);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBack = RGB(240, 240, 200);

// A popup without border or caption, so its client area is the whole rectangle and test
// coordinates need no correction for a frame.
BOOL MakePopup(CWnd& wnd, CRect rect, LPCTSTR text)
{
    return wnd.CreateEx(0, AfxRegisterWndClass(0), text, WS_POPUP | WS_VISIBLE, rect, nullptr, 0);
}

// A bitmap of a size whose pixels come from a function.
template <class Colour>
void MakeBitmap(CBitmap& bmp, int w, int h, Colour colour)
{
    // Four bytes per pixel, so rows follow each other without padding.
    std::vector<BYTE> bits(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = colour(x, y);
            // In a bitmap 40 wide, pixel 1,2 starts at byte (2 * 40 + 1) * 4 = 324.
            BYTE* px = &bits[(static_cast<std::size_t>(y) * w + x) * 4];
            // A 32-bit bitmap stores blue first, then green and red, the reverse of the order in
            // RGB().
            px[0] = GetBValue(c);
            px[1] = GetGValue(c);
            px[2] = GetRValue(c);
            px[3] = 0xFF;
        }
    // ASSERT returns from this helper only, so the calling test carries on after a failure here.
    ASSERT_TRUE(bmp.CreateBitmap(w, h, 1, 32, bits.data()));
}

// ---- Owner draw ----

class COwnerParent : public CWnd
{
public:
    CImageList m_icons;
    // Copies of the structures, as the pointer passed to the handler is used only during the call.
    std::vector<DRAWITEMSTRUCT> m_drawn;

protected:
    DECLARE_MESSAGE_MAP()
    void OnDrawItem(int, LPDRAWITEMSTRUCT dis)
    {
        // Recorded before any drawing, so the call is counted even if the check on the DC ends the
        // handler early.
        m_drawn.push_back(*dis);
        CDC* dc = CDC::FromHandle(dis->hDC);
        ASSERT_NE(dc, nullptr);
        dc->FillSolidRect(&dis->rcItem, kOwner);
        m_icons.Draw(dc, 0, CPoint(dis->rcItem.left + 2, dis->rcItem.top + 2), ILD_TRANSPARENT);
    }
};

BEGIN_MESSAGE_MAP(COwnerParent, CWnd)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

TEST(WindowPaintTest, OwnerDrawnItemIsPaintedByTheParentsDrawItemHandler)
{
    InitCommonControls();
    COwnerParent parent;
    ASSERT_TRUE(MakePopup(parent, CRect(40, 40, 340, 140), L"owner"));
    ASSERT_TRUE(parent.m_icons.Create(8, 8, ILC_COLOR32 | ILC_MASK, 1, 1));
    CBitmap red;
    MakeBitmap(red, 8, 8, [](int, int) { return kRed; });
    // Pixels in the key colour would become transparent; this icon has none, so all 64 are drawn.
    parent.m_icons.Add(&red, kKey);

    CHeaderCtrl header;
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 24), &parent, 77));
    // Writable arrays, because pszText is a pointer to non-const characters.
    wchar_t first[] = L"first";
    wchar_t second[] = L"second";
    HDITEM item{};
    item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    item.cxy = 100;
    item.fmt = HDF_OWNERDRAW;
    item.pszText = first;
    ASSERT_EQ(header.InsertItem(0, &item), 0);
    // The same structure is used again, so the second item is also 100 wide and differs just in
    // format and text.
    item.fmt = HDF_LEFT;
    item.pszText = second;
    ASSERT_EQ(header.InsertItem(1, &item), 1);

    // Grabbing makes the header paint, and that is what sends the parent its WM_DRAWITEM.
    const CGrabbedImage image = Grab(header.GetSafeHwnd());
    ASSERT_EQ(parent.m_drawn.size(), 1u) << "only the owner-drawn item";
    const DRAWITEMSTRUCT& dis = parent.m_drawn.front();
    EXPECT_EQ(dis.CtlType, ODT_HEADER);
    EXPECT_EQ(dis.CtlID, 77u);
    EXPECT_EQ(dis.itemID, 0u);
    EXPECT_EQ(dis.hwndItem, header.GetSafeHwnd());
    EXPECT_EQ(CRect(dis.rcItem).Width(), 100);

    // The second item is sampled 50 pixels past the first one's right edge, so the image must be
    // wider than 150.
    ASSERT_GT(image.width, 150);
    const CRect rc(dis.rcItem);
    EXPECT_EQ(image.Pixel(rc.left + 50, rc.CenterPoint().y), kOwner);
    // The 8 by 8 icon starts 2 pixels in and covers offsets 2 to 9, so offset 4 is inside it,
    // while the sample at offset 50 above is clear of it.
    EXPECT_EQ(image.Pixel(rc.left + 4, rc.top + 4), kRed) << "the image list drew into the control";
    EXPECT_NE(image.Pixel(rc.right + 50, rc.CenterPoint().y), kOwner) << "the other item keeps its own look";
    parent.DestroyWindow();
}

// ---- Window region from a colour-keyed bitmap ----

// A plus sign: bars 10 pixels wide through the middle of a 40 x 40 bitmap,
// the rest in the key colour.
bool OnPlus(int x, int y)
{
    // The bars cover 15 to 24, so 14 and 25 are the nearest coordinates outside.
    return (x >= 15 && x < 25) || (y >= 15 && y < 25);
}

struct HitCase {
    int x;
    int y;
};

TEST(WindowPaintTest, RegionFromKeyedBitmapDecidesWhichWindowAPointHits)
{
    CBitmap shape;
    MakeBitmap(shape, 40, 40, [](int x, int y) { return OnPlus(x, y) ? kRed : kKey; });

    CWnd shaped;
    ASSERT_TRUE(MakePopup(shaped, CRect(500, 300, 540, 340), L"shaped"));
    HRGN rgn = BitmapToRegion(shape, kKey);
    ASSERT_TRUE(rgn);
    // The system owns the region once this succeeds, so the test neither deletes it nor uses it
    // again.
    ASSERT_TRUE(shaped.SetWindowRgn(rgn, TRUE));

    // The same shape on a child: its holes belong to the parent.
    CWnd parent, child;
    ASSERT_TRUE(MakePopup(parent, CRect(600, 300, 700, 400), L"parent"));
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 50), &parent, 5));
    ASSERT_TRUE(child.SetWindowRgn(BitmapToRegion(shape, kKey), FALSE));
    PumpEvents();

    // Includes bar ends such as 39,24 and 24,39, and the corners just outside both bars, such as
    // 14,14 and 25,14, where a region off by one pixel would show.
    const HitCase cases[] = {{20, 20}, {20, 1}, {1, 20}, {39, 24}, {24, 39}, {1, 1},
                             {14, 14}, {25, 14}, {38, 38}, {14, 25}, {30, 5}};
    for (const HitCase& c : cases) {
        const bool inside = OnPlus(c.x, c.y);
        CPoint pt(c.x, c.y);
        shaped.ClientToScreen(&pt);
        CWnd* hit = CWnd::WindowFromPoint(pt);
        // Outside the plus, the test asks only that the window found is not this one, since what
        // lies behind a top-level window is unknown.
        EXPECT_EQ(hit == &shaped, inside) << "top-level at " << c.x << "," << c.y;

        // The child stands at 10,10 in its parent, so the same point of the shape is shifted by
        // that much.
        CPoint inParent(c.x + 10, c.y + 10);
        EXPECT_EQ(parent.ChildWindowFromPoint(inParent), inside ? &child : &parent)
            << "child at " << c.x << "," << c.y;
        // Converts the point in place, so the check in parent coordinates has to come first.
        parent.ClientToScreen(&inParent);
        EXPECT_EQ(CWnd::WindowFromPoint(inParent), inside ? &child : &parent) << "deepest at " << c.x << "," << c.y;
    }
    shaped.DestroyWindow();
    parent.DestroyWindow();
}

// ---- Grabbed pixels match what OnPaint drew ----

constexpr int kWidth = 64;
// Just enough for the icon, which is drawn at y 32 and is 16 high: its last row is 47.
constexpr int kHeight = 48;

// The scene, drawn the same way into any DC.
void DrawScene(CDC& dc, CImageList& icons)
{
    // Covers the whole area, so the result does not depend on what the DC held before.
    dc.FillSolidRect(0, 0, kWidth, kHeight, kBack);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 128));
    CBrush brush(RGB(200, 40, 40));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(4, 4, 30, 20);
    dc.Ellipse(34, 4, 60, 30);
    dc.MoveTo(2, 44);
    dc.LineTo(60, 34);
    // The old pen and brush go back in before the local ones are destroyed, as a GDI object should
    // not be deleted while selected.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    dc.Draw3dRect(4, 24, 20, 12, RGB(255, 255, 255), RGB(64, 64, 64));
    icons.Draw(&dc, 0, CPoint(40, 32), ILD_TRANSPARENT);
}

// Paints the shared scene in its WM_PAINT handler, so the grabbed window can be compared with the
// same calls made on a memory DC.
class CSceneWnd : public CWnd
{
public:
    CImageList m_icons;
    int m_paints = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint()
    {
        ++m_paints;
        CPaintDC dc(this);
        DrawScene(dc, m_icons);
    }
    // TRUE reports the background as erased; OnPaint fills the whole client area itself.
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
};

BEGIN_MESSAGE_MAP(CSceneWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

TEST(WindowPaintTest, GrabbedImageMatchesThePaintPixelForPixel)
{
    CSceneWnd wnd;
    ASSERT_TRUE(MakePopup(wnd, CRect(100, 100, 100 + kWidth, 100 + kHeight), L"scene"));
    ASSERT_TRUE(wnd.m_icons.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
    CBitmap icon;
    // Keys out each pixel whose coordinates add up to a multiple of 5, giving diagonal stripes of
    // holes through the icon.
    MakeBitmap(icon, 16, 16, [](int x, int y) { return (x + y) % 5 == 0 ? kKey : RGB(0, 160, 255); });
    wnd.m_icons.Add(&icon, kKey);

    const CGrabbedImage grabbed = Grab(wnd.GetSafeHwnd());
    EXPECT_GE(wnd.m_paints, 1);
    ASSERT_EQ(grabbed.width, kWidth);
    ASSERT_EQ(grabbed.height, kHeight);

    CDC mem;
    CBitmap bmp;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&mem, kWidth, kHeight));
    mem.SelectObject(&bmp);
    DrawScene(mem, wnd.m_icons);

    EXPECT_EQ(grabbed.Pixel(1, 1), kBack);
    EXPECT_EQ(grabbed.Pixel(10, 10), RGB(200, 40, 40));
    // With the icon at 40,32 this is its pixel 1,0, whose sum 1 is drawn. The next sample is its
    // pixel 2,3, whose sum 5 is keyed out, so the background shows.
    EXPECT_EQ(grabbed.Pixel(41, 32), RGB(0, 160, 255));
    EXPECT_EQ(grabbed.Pixel(42, 35), kBack) << "a masked pixel of the icon";
    // Counts all differing pixels, but the test on the old value lets just the first five print a
    // message.
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (grabbed.Pixel(x, y) != mem.GetPixel(x, y) && differing++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": window " << grabbed.Pixel(x, y)
                              << ", memory " << mem.GetPixel(x, y);
    EXPECT_EQ(differing, 0);
    wnd.DestroyWindow();
}

} // namespace
