/*
 * Checks where a resizable layout puts child windows, which SetWindowPos flags it chooses for them
 * and whether it clips them. A test adds a child to a 200 x 100 popup and anchors it, which also
 * saves a copy of the layout's record for that child. From there it either resizes and arranges,
 * then reads the child's rectangle, or asks for the flags or the clipping answer from the saved
 * copy. Anchoring therefore has to come first, while the child is still at its starting rectangle.
 */
#include "toolkit/ResizableLayout.h"
#include "platform/win/ScrollBar.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Wnd.h"

#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// The layout of a plain popup window whose client area is its whole size.
class CTestLayout : public CResizableLayout
{
public:
    explicit CTestLayout(CWnd& window) : m_window(window) {}
    CWnd* GetLayoutWindow() override { return &m_window; }
    // Calculates the flags for a window of newClient's size. Only the window is resized, not the
    // child, so later calls still compare with the child's first rectangle. The child must be
    // anchored already, because at() throws for an unknown handle.
    UINT FlagsFor(HWND child, const CRect& newClient)
    {
        m_window.SetWindowPos(nullptr, 0, 0, newClient.Width(), newClient.Height(), SWP_NOMOVE | SWP_NOZORDER);
        CRect area;
        GetLayoutClientRect(&area);
        LayoutInfo info = m_last.at(child);
        CRect rect;
        UINT flags = 0;
        CalcChildRect(area, info, rect, flags);
        return flags;
    }
    void Remember(HWND child, const LayoutInfo& info) { m_last[child] = info; }
    int Clips(HWND child) const { return m_last.at(child).clips; }

protected:
    void InitChildProperties(LayoutInfo& info) override
    {
        // The base class fills in the properties first; a copy saved before this call would lack
        // them.
        CResizableLayout::InitChildProperties(info);
        Remember(info.hwndChild, info);
    }

private:
    CWnd& m_window;
    std::map<HWND, LayoutInfo> m_last;
};

// A child that answers the layout's questions itself: it always wants a repaint.
class CAnsweringWnd : public CWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == GetResizeSupportMessage() && wParam == RSZSUP_QUERYPROPERTIES) {
            auto* properties = reinterpret_cast<tagResizeProperties*>(lParam);
            // With both ask fields cleared, this one reply settles repainting and clipping;
            // returning 1 reports that the structure was filled in.
            properties->askRepaint = 0;
            properties->needsRepaint = 1;
            properties->askClipping = 0;
            properties->clips = 1;
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ResizableLayoutWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.CreateEx(0, AfxRegisterWndClass(0), L"Log", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    }
    void TearDown() override
    {
        // Children go before their parent. A test may have destroyed one already, so DestroyWindow
        // can be called twice on the same object.
        for (auto& child : m_children)
            child->DestroyWindow();
        m_window.DestroyWindow();
    }

    HWND AddChild(const CRect& rect, LPCTSTR windowClass = L"Static", DWORD style = 0,
                  std::unique_ptr<CWnd> object = std::make_unique<CWnd>())
    {
        const UINT id = 100 + static_cast<UINT>(m_children.size());
        EXPECT_TRUE(object->CreateEx(0, windowClass, L"", WS_CHILD | WS_VISIBLE | style, rect, &m_window, id));
        m_children.push_back(std::move(object));
        return m_children.back()->GetSafeHwnd();
    }

    // m_window is a plain CWnd that doesn't report its size to the layout, so the arranging is
    // called by hand, after the new size is set.
    void Resize(int width, int height)
    {
        m_window.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        m_layout.ArrangeOnSize();
    }

    CRect RectOf(HWND child)
    {
        CRect rect;
        ::GetWindowRect(child, &rect);
        m_window.ScreenToClient(&rect);
        return rect;
    }

    CWnd m_window;
    // Holds a reference to m_window, so it is declared after it.
    CTestLayout m_layout{m_window};
    std::vector<std::unique_ptr<CWnd>> m_children;
};

struct AnchorCase
{
    CRect start;         // in a 200 x 100 window
    // Percentages of the window size for left, top, right and bottom; -1, -1 as the second pair
    // keeps the child's size.
    int anchors[4];
    CRect afterGrow;     // the window grown to 301 x 201
    CRect afterShrink;   // and shrunk to 150 x 60
};

// Names the case in test names and failure messages.
void PrintTo(const AnchorCase& c, std::ostream* os)
{
    *os << "at " << c.start.left << " " << c.start.top << " " << c.start.right << " " << c.start.bottom << " anchors";
    for (int anchor : c.anchors)
        *os << " " << anchor;
}

class ResizableLayoutAnchors : public ResizableLayoutWindow, public ::testing::WithParamInterface<AnchorCase>
{
};

TEST_P(ResizableLayoutAnchors, ChildFollowsItsAnchorPoints)
{
    const AnchorCase& c = GetParam();
    const HWND child = AddChild(c.start);
    // An edge lands at size * percent / 100 plus its distance from that point when anchored. In
    // the bottom-right case the left edge is at 150 - 200 = -50, which gives 301 - 50 = 251 and
    // then 150 - 50 = 100.
    m_layout.AnchorControl(child, c.anchors[0], c.anchors[1], c.anchors[2], c.anchors[3]);
    Resize(301, 201);
    EXPECT_EQ(RectOf(child), c.afterGrow);
    Resize(150, 60);
    EXPECT_EQ(RectOf(child), c.afterShrink);
    // Back at the first size the child must be exactly where it began, so rounding on the way may
    // not add up over several resizes.
    Resize(200, 100);
    EXPECT_EQ(RectOf(child), c.start);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, ResizableLayoutAnchors,
    ::testing::Values(
        // Top-left, kept size: never moves.
        AnchorCase{CRect(10, 10, 50, 30), {0, 0, -1, -1}, CRect(10, 10, 50, 30), CRect(10, 10, 50, 30)},
        // Bottom-right, kept size: keeps its distance to that corner.
        AnchorCase{CRect(150, 70, 190, 90), {100, 100, -1, -1}, CRect(251, 171, 291, 191), CRect(100, 30, 140, 50)},
        // Stretched with the window.
        AnchorCase{CRect(10, 10, 190, 90), {0, 0, 100, 100}, CRect(10, 10, 291, 191), CRect(10, 10, 140, 50)},
        // Centred horizontally, stretched vertically; 301 * 50 / 100 truncates to 150.
        AnchorCase{CRect(90, 10, 110, 90), {50, 0, 50, 100}, CRect(140, 10, 160, 191), CRect(65, 10, 85, 50)},
        // Right half stretched across, top band.
        AnchorCase{CRect(100, 0, 200, 20), {50, 0, 100, 0}, CRect(150, 0, 301, 20), CRect(75, 0, 150, 20)}),
                         kavo::test::PrintedName());

TEST_F(ResizableLayoutWindow, FlagsTouchOnlyWhatChanges)
{
    const HWND still = AddChild(CRect(10, 10, 50, 30));
    const HWND mover = AddChild(CRect(150, 70, 190, 90));
    const HWND stretched = AddChild(CRect(10, 40, 190, 60));
    m_layout.AnchorControl(still, 0, 0);
    m_layout.AnchorControl(mover, 100, 100);
    m_layout.AnchorControl(stretched, 0, 0, 100, 0);

    const UINT base = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    EXPECT_EQ(m_layout.FlagsFor(still, CRect(0, 0, 250, 150)), base | SWP_NOMOVE | SWP_NOSIZE);
    // The child goes from 150, 70 to 200, 120 at the same size. Without SWP_NOCOPYBITS its old
    // pixels may be moved along.
    EXPECT_EQ(m_layout.FlagsFor(mover, CRect(0, 0, 250, 150)), base | SWP_NOSIZE);
    // A left-aligned static label whose width changes is repainted.
    EXPECT_EQ(m_layout.FlagsFor(stretched, CRect(0, 0, 250, 150)), base | SWP_NOMOVE | SWP_NOCOPYBITS);
    // Nothing differs at the first size, since the call before calculated a wider rectangle but
    // left the child 180 px wide.
    EXPECT_EQ(m_layout.FlagsFor(stretched, CRect(0, 0, 200, 100)), base | SWP_NOMOVE | SWP_NOSIZE);
}

struct RepaintCase
{
    LPCTSTR windowClass;
    DWORD style;
    bool widthChange;
    bool heightChange;
    bool repaint;
};

// Names the case in test names and failure messages.
void PrintTo(const RepaintCase& c, std::ostream* os)
{
    *os << kavo::test::Utf8(c.windowClass) << " style " << std::hex << c.style << std::dec
        << (c.widthChange ? " wider" : "") << (c.heightChange ? " taller" : "");
}

class ResizableLayoutRepaint : public ResizableLayoutWindow, public ::testing::WithParamInterface<RepaintCase>
{
};

TEST_P(ResizableLayoutRepaint, RepaintByClassAndStyle)
{
    const RepaintCase& c = GetParam();
    const HWND child = AddChild(CRect(10, 10, 100, 50), c.windowClass, c.style);
    // Equal percentages for both edges keep that dimension; 100 for the far edge stretches it with
    // the window.
    m_layout.AnchorControl(child, 0, 0, c.widthChange ? 100 : 0, c.heightChange ? 100 : 0);
    const UINT flags = m_layout.FlagsFor(child, CRect(0, 0, 260, 140));
    EXPECT_EQ((flags & SWP_NOCOPYBITS) != 0, c.repaint);
}

constexpr DWORD kLeftNoWrap = SS_LEFTNOWORDWRAP;
constexpr DWORD kGrayFrame = SS_GRAYFRAME;
constexpr DWORD kSimple = SS_SIMPLE;

// A left label wraps anew when its width changes, while more height leaves its lines in place.
// With SS_CENTERIMAGE the height counts because the text is centred vertically. Unwrapped text
// needs a repaint only with an ellipsis, whose place depends on the width.
INSTANTIATE_TEST_SUITE_P(
    Classes, ResizableLayoutRepaint,
    ::testing::Values(RepaintCase{L"Static", SS_LEFT, true, false, true},
                      RepaintCase{L"Static", SS_LEFT, false, true, false},
                      RepaintCase{L"Static", SS_CENTER | SS_CENTERIMAGE, false, true, true},
                      RepaintCase{L"Static", SS_RIGHT, true, true, true},
                      RepaintCase{L"Static", kLeftNoWrap, true, false, false},
                      RepaintCase{L"Static", kLeftNoWrap | SS_ENDELLIPSIS, true, false, true},
                      RepaintCase{L"Static", SS_ICON, false, true, true},
                      RepaintCase{L"Static", kGrayFrame, false, true, true},
                      RepaintCase{L"Static", SS_ETCHEDFRAME, true, false, true},
                      RepaintCase{L"Static", kSimple, true, true, false},
                      RepaintCase{L"Button", 0, true, true, false}),
                         kavo::test::PrintedName());

// A list box repaints when its sideways position plus the growth passes the
// last position it can scroll to (maximum - page + 1).
TEST_F(ResizableLayoutWindow, ListBoxRepaintsWhenGrowingPastItsHorizontalRange)
{
    const HWND list = AddChild(CRect(10, 10, 100, 50), L"ListBox", WS_HSCROLL);
    m_layout.AnchorControl(list, 0, 0, 100, 0);
    const struct
    {
        int position;
        bool repaint;
    } cases[] = {{0, false}, {60, true}};
    // FlagsFor leaves the list 90 px wide, so both rounds measure the same growth.
    for (const auto& c : cases) {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMax = 200;
        si.nPage = 90;
        // 0 + 60 stays below the limit and keeps the pixels; 60 + 60 = 120 passes it.
        si.nPos = c.position;
        ::SetScrollInfo(list, SB_HORZ, &si, FALSE);
        // Growing by 60: the limit is 200 - 90 + 1 = 111.
        const UINT flags = m_layout.FlagsFor(list, CRect(0, 0, 260, 100));
        EXPECT_EQ((flags & SWP_NOCOPYBITS) != 0, c.repaint) << c.position;
    }
}

TEST_F(ResizableLayoutWindow, ChildThatAnswersDecidesItsRepaint)
{
    const HWND child = AddChild(CRect(10, 10, 50, 30), L"Button", 0, std::make_unique<CAnsweringWnd>());
    // The child moves but keeps its size, and the table above expects no repaint for a Button, so
    // SWP_NOCOPYBITS has to come from the child's own reply.
    m_layout.AnchorControl(child, 100, 100);
    const UINT flags = m_layout.FlagsFor(child, CRect(0, 0, 300, 300));
    EXPECT_EQ(flags & (SWP_NOCOPYBITS | SWP_NOSIZE), static_cast<UINT>(SWP_NOCOPYBITS | SWP_NOSIZE));
}

TEST_F(ResizableLayoutWindow, ReanchoringReplacesAndDestroyedChildrenAreSkipped)
{
    const HWND child = AddChild(CRect(10, 10, 50, 30));
    const HWND gone = AddChild(CRect(60, 10, 80, 30));
    m_layout.AnchorControl(child, 0, 0);
    // Replaces the anchor above: the left edge is now 10 - 200 = -190 from the right side, and 300
    // - 190 = 110. Under the first anchor it would stay at 10.
    m_layout.AnchorControl(child, 100, 0);
    m_layout.AnchorControl(gone, 100, 100);
    // The child added last is gone, so back() is its object. It was anchored while alive and is
    // dead when Resize arranges the children.
    m_children.back()->DestroyWindow();
    Resize(300, 100);
    EXPECT_EQ(RectOf(child), CRect(110, 10, 150, 30));
}

// Whether a child that answers nothing is clipped: statics by their type,
// group boxes never, other classes always.
TEST_F(ResizableLayoutWindow, ClippingByClassAndStyle)
{
    // Frames and group boxes leave their inside to the parent's background, so clipping them out
    // would keep that area from being painted.
    const struct
    {
        LPCTSTR windowClass;
        DWORD style;
        int clips;
    } cases[] = {
        {L"Static", SS_LEFT, TRUE},         {L"Static", SS_ICON, TRUE},
        {L"Static", SS_ICON | SS_CENTERIMAGE, FALSE}, {L"Static", SS_BLACKRECT, TRUE},
        {L"Static", SS_BLACKFRAME, FALSE},  {L"Static", SS_USERITEM, FALSE},
        {L"Static", SS_OWNERDRAW, FALSE},   {L"Static", SS_ETCHEDFRAME, FALSE},
        {L"Button", BS_GROUPBOX, FALSE},    {L"Button", 0, TRUE},
        {L"Edit", 0, TRUE},
    };
    for (const auto& c : cases) {
        const HWND child = AddChild(CRect(10, 10, 110, 30), c.windowClass, c.style);
        // Clipping is settled while anchoring, so it can be read without a resize.
        m_layout.AnchorControl(child, 0, 0, 0, 0);
        EXPECT_EQ(m_layout.Clips(child), c.clips) << c.windowClass << " " << std::hex << c.style;
    }
}

TEST(ResizeSupportMessage, RegisteredOnceByName)
{
    const UINT message = GetResizeSupportMessage();
    // Registered messages lie from 0xC000 to 0xFFFF and a failed registration gives 0, so this
    // bound catches failure too.
    EXPECT_GE(message, 0xC000U);
    // Registering the same string again returns the same number, which pins the exact name other
    // windows must use to answer the layout.
    EXPECT_EQ(RegisterWindowMessage(L"WMU_RESIZESUPPORT"), message);
}

} // namespace
