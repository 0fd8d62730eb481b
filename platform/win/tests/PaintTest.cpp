// Painting: WM_ERASEBKGND and WM_PAINT draw through the paint DC, owner draw
// reaches the control through its parent, and window shapes (a region from a
// colour-keyed picture, a layered window's colour key) decide hit tests.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Rgn.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

using namespace kavo::test;

namespace {

// The three colours differ from one another, so a single pixel comparison tells which fill reached
// that spot.
constexpr COLORREF kBack = RGB(10, 20, 30);
constexpr COLORREF kFace = RGB(200, 40, 40);
constexpr COLORREF kKey = RGB(255, 0, 255);

// Erases in one colour and paints a square in another.
class CPaintedWnd : public CWnd
{
public:
    int m_erases = 0;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnEraseBkgnd(CDC* pDC)
    {
        ++m_erases;
        CRect r;
        GetClientRect(&r);
        pDC->FillSolidRect(&r, kBack);
        // TRUE reports the background as erased, so the default erase with the class brush does
        // not follow.
        return TRUE;
    }
    void OnPaint()
    {
        // The paint DC validates the update region; a handler that skipped it would be sent
        // WM_PAINT again and again.
        CPaintDC dc(this);
        // The arguments are left, top, width and height, so the square covers pixels 10 to 29 in
        // both directions.
        dc.FillSolidRect(10, 10, 20, 20, kFace);
    }
};

BEGIN_MESSAGE_MAP(CPaintedWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(Paint, GrabbedImageShowsWhatWasDrawn)
{
    CPaintedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 60, 40), nullptr, 0));
    const CGrabbedImage image = Grab(wnd.m_hWnd);
    ASSERT_EQ(image.width, 60);
    ASSERT_EQ(image.height, 40);
    // How often the window is erased depends on how often it is painted, so only a lower bound is
    // checked.
    EXPECT_GE(wnd.m_erases, 1);
    EXPECT_EQ(image.Pixel(0, 0), kBack);
    // The samples sit on the edges of the square: column 9 is the last one before it, 29 the last
    // inside, 30 the first beyond. A fill shifted or sized wrongly by one pixel would fail here.
    EXPECT_EQ(image.Pixel(9, 15), kBack);
    EXPECT_EQ(image.Pixel(10, 10), kFace);
    EXPECT_EQ(image.Pixel(29, 29), kFace);
    EXPECT_EQ(image.Pixel(30, 30), kBack);
}

// An owner-drawn control: its parent gets WM_DRAWITEM and, without a handler
// of its own, reflects it back so the control draws itself.
class COwnerDrawn : public CWnd
{
public:
    int m_drawn = 0;
    UINT m_state = 0;

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // Other reflected messages go on to the base class; only the draw request is answered
        // here, and TRUE marks it as handled.
        if (message != WM_DRAWITEM)
            return CWnd::OnChildNotify(message, wParam, lParam, pResult);
        auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        ++m_drawn;
        // Kept so that the test can see that the structure filled in OnPaint came back unchanged
        // by way of the parent.
        m_state = dis->itemState;
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, kFace);
        return TRUE;
    }

protected:
    DECLARE_MESSAGE_MAP()
    // What a button with BS_OWNERDRAW does when it paints.
    void OnPaint()
    {
        // The DC has to outlive the SendMessage below, because the structure only borrows its
        // handle. The call is synchronous, so the structure itself can live on the stack.
        CPaintDC dc(this);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_FOCUS;
        dis.hwndItem = m_hWnd;
        dis.hDC = dc.m_hDC;
        GetClientRect(&dis.rcItem);
        GetParent()->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }
};

BEGIN_MESSAGE_MAP(COwnerDrawn, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

class CDrawingParent : public CWnd
{
public:
    bool m_handle = false;
    int m_parentDraws = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis)
    {
        if (!m_handle) {
            // The base handler does the reflecting: it sends the request back to the control,
            // where it arrives in COwnerDrawn::OnChildNotify.
            CWnd::OnDrawItem(id, dis);
            return;
        }
        ++m_parentDraws;
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, kBack);
    }
};

BEGIN_MESSAGE_MAP(CDrawingParent, CWnd)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

TEST(Paint, OwnerDrawReachesTheControlUnlessTheParentDrawsIt)
{
    CDrawingParent parent;
    COwnerDrawn button;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100),
                                nullptr, 0));
    // The button is 40 by 20 pixels in size, so the pixel (5, 5) read from its image lies well
    // inside the filled rectangle.
    ASSERT_TRUE(button.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 30), &parent, 77));
    CGrabbedImage image = Grab(button.m_hWnd);
    EXPECT_GE(button.m_drawn, 1);
    EXPECT_EQ(button.m_state, ODS_FOCUS);
    EXPECT_EQ(image.Pixel(5, 5), kFace);

    // From here the parent paints the item itself. The control's count is taken first and must
    // stay the same over the next grab, while the pixel turns from kFace to kBack.
    parent.m_handle = true;
    const int before = button.m_drawn;
    image = Grab(button.m_hWnd);
    EXPECT_GE(parent.m_parentDraws, 1);
    EXPECT_EQ(button.m_drawn, before);
    EXPECT_EQ(image.Pixel(5, 5), kBack);
}

// The region of the opaque pixels of a picture, row by row, as skinned windows build it.
HRGN RegionFromKeyedBitmap(CDC& dc, int width, int height, COLORREF key)
{
    CRgn all;
    // CombineRgn needs an existing region as its target, so the union starts from an empty one.
    all.CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < height; ++y) {
        // The loop header has no increment: the two inner loops move x, first over key pixels,
        // then over opaque ones. In row 10 of the test picture x skips 0 to 9, start becomes 10, x
        // stops at 30, and the run is the rectangle (10, 10, 30, 11).
        for (int x = 0; x < width;) {
            while (x < width && dc.GetPixel(x, y) == key)
                ++x;
            const int start = x;
            while (x < width && dc.GetPixel(x, y) != key)
                ++x;
            // A row that ends in key colour leaves start equal to width, and no empty run is
            // added.
            if (x > start) {
                CRgn run;
                run.CreateRectRgn(start, y, x, y + 1);
                all.CombineRgn(&all, &run, RGN_OR);
            }
        }
    }
    // Detach takes the handle away from the CRgn, whose destructor would otherwise delete the
    // region being returned.
    return HRGN::FromValue(all.Detach().Value());
}

TEST(Paint, RegionFromAColourKeyedPictureDecidesHitTests)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(300, 300, 340, 340),
                             nullptr, 0));
    // A picture: key colour everywhere but a 20x20 square in the middle.
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap picture;
    ASSERT_TRUE(picture.CreateBitmap(40, 40, 1, 32, nullptr));
    CBitmap* old = memory.SelectObject(&picture);
    memory.FillSolidRect(0, 0, 40, 40, kKey);
    memory.FillSolidRect(10, 10, 20, 20, kFace);
    const HRGN shape = RegionFromKeyedBitmap(memory, 40, 40, kKey);
    // The picture is selected out before the DC and the bitmap are destroyed.
    memory.SelectObject(old);
    // After success the system owns the region, so the test does not delete it.
    EXPECT_TRUE(wnd.SetWindowRgn(shape, TRUE));

    struct Case
    {
        POINT screen;
        bool onWindow;
    };
    // The window starts at (300, 300), so subtracting 300 gives the picture position: 310 and 329
    // are the first and last opaque pixels, 330 is already key colour. The point (339, 320) is
    // inside the window rectangle and misses only because of the region.
    const Case cases[] = {{{320, 320}, true}, {{310, 310}, true}, {{329, 329}, true},
                          {{305, 305}, false}, {{330, 330}, false}, {{339, 320}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y);
        EXPECT_EQ(WindowFromPoint(c.screen) == wnd.m_hWnd, c.onWindow);
        const LRESULT hit = wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(c.screen.x, c.screen.y));
        EXPECT_EQ(hit, c.onWindow ? HTCLIENT : HTNOWHERE);
    }
}

// A layered window whose left half is painted in the colour key.
class CKeyedWnd : public CWnd
{
protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint()
    {
        CPaintDC dc(this);
        dc.FillSolidRect(0, 0, 20, 40, kKey);
        dc.FillSolidRect(20, 0, 20, 40, kFace);
    }
};

BEGIN_MESSAGE_MAP(CKeyedWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(Paint, LayeredColourKeyCutsTheWindowShape)
{
    CKeyedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(WS_EX_LAYERED, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE,
                             CRect(500, 100, 540, 140), nullptr, 0));
    // With LWA_COLORKEY alone the alpha argument is ignored, so the 0 does not make the window
    // transparent.
    ASSERT_TRUE(wnd.SetLayeredWindowAttributes(kKey, 0, LWA_COLORKEY));
    PumpEvents(); // the window is shown and painted
    // Column 30 of the window is in the painted half and column 5 in the key half. What lies
    // beneath the cut-out part is unknown, so the second check only rules out this window.
    EXPECT_EQ(WindowFromPoint(POINT{530, 120}), wnd.m_hWnd);
    EXPECT_NE(WindowFromPoint(POINT{505, 120}), wnd.m_hWnd);
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 5, 5), nullptr, 0));
    EXPECT_FALSE(plain.SetLayeredWindowAttributes(kKey, 0, LWA_COLORKEY)); // not a layered window
}

} // namespace
