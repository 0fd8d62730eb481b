// Probes of the resizable layout: children kept at their anchors with the
// offsets measured when anchored, the positioning flags, the repaint and
// clipping rules by class and style, and the children's own answers.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Button.h"
#include "platform/win/Edit.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Static.h"
#include "toolkit/ResizableLayout.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace skintest;
namespace kt = kavo::test;

namespace {

// Host window that is its own layout window, so children created in it are arranged within its
// client area. The using lines let the tests call single steps directly with a LayoutInfo filled
// by hand, while the first test goes through AnchorControl and ArrangeOnSize.
class CLayoutHost : public CHostWnd, public CResizableLayout
{
public:
    CLayoutHost() : CHostWnd(300, 200) {}
    CWnd* GetLayoutWindow() override { return this; }
    using CResizableLayout::CalcChildRect;
    using CResizableLayout::CanClipChild;
    using CResizableLayout::ChildNeedsRepaint;
    using CResizableLayout::InitChildProperties;
};

// GetWindowRect answers in screen coordinates; converting to the parent's client coordinates makes
// the result comparable with the rectangle given to Create.
CRect RectIn(const CWnd& parent, const CWnd& child)
{
    CRect rect;
    child.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

CString ClassOf(const CWnd& wnd)
{
    // A window class name has at most 256 characters, so it fits with its terminator. The zeroed
    // buffer gives an empty string if the call fails.
    wchar_t name[260] = {};
    ::GetClassNameW(wnd.GetSafeHwnd(), name, 260);
    return name;
}

// Builds the record by hand instead of anchoring. The child counts as one that answers no queries,
// and both ask fields are 1, so the clipping and repaint calls work from class and style. Anchors
// and margins stay zero until a test sets them.
CResizableLayout::LayoutInfo InfoOf(const CWnd& wnd)
{
    CResizableLayout::LayoutInfo info{};
    info.hwndChild = wnd.GetSafeHwnd();
    info.className = ClassOf(wnd);
    info.answersQueries = 0;
    info.askClipping = 1;
    info.askRepaint = 1;
    return info;
}

// An anchor is a percentage of the area, cut down to whole pixels, plus a fixed offset. For the
// last case 33% of 300 is 99, so the left offset is 1; at width 403 it is 132.99, cut to 132,
// giving 133. Rounding would give 134. A bottom-right anchor of -1 keeps the child's size: the
// fourth case stays 40 wide while its left edge goes from 160 to 211.
TEST(ProbeResizableLayout, ChildrenFollowTheirAnchorsWithTruncatedOffsets)
{
    struct Case
    {
        int tlx, tly, brx, bry;
        CRect before;
        CRect after;
    };
    // The area goes from 300 x 200 to 403 x 303.
    const Case cases[] = {
        {0, 0, -1, -1, CRect(10, 10, 50, 30), CRect(10, 10, 50, 30)},
        {100, 100, -1, -1, CRect(250, 160, 290, 190), CRect(353, 263, 393, 293)},
        {0, 0, 100, 100, CRect(20, 40, 280, 180), CRect(20, 40, 383, 283)},
        {50, 0, -1, -1, CRect(160, 10, 200, 30), CRect(211, 10, 251, 30)},
        {33, 67, 66, 100, CRect(100, 140, 200, 190), CRect(133, 209, 267, 293)},
    };
    CLayoutHost host;
    // Held by pointer, so that growing the vector does not move the window objects themselves. The
    // order matches cases, which lets one index serve both.
    std::vector<std::unique_ptr<CStatic>> children;
    for (const Case& c : cases)
    {
        children.push_back(std::make_unique<CStatic>());
        children.back()->Create(L"", WS_CHILD | WS_VISIBLE | SS_LEFT, c.before, &host, 0xFFFF);
        // The offsets are measured here, so the child must already stand at its starting place and
        // the host must still be 300 x 200.
        host.AnchorControl(children.back()->GetSafeHwnd(), c.tlx, c.tly, c.brx, c.bry);
    }
    host.MoveWindow(0, 0, 403, 303);
    host.ArrangeOnSize();
    kt::PumpEvents();
    for (std::size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(RectIn(host, *children[i]), cases[i].after) << i;

    // And back: the offsets measured at anchoring still hold.
    host.MoveWindow(0, 0, 300, 200);
    host.ArrangeOnSize();
    kt::PumpEvents();
    for (std::size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(RectIn(host, *children[i]), cases[i].before) << i;
}

// The flags compare the calculated rectangle with the label's present one. The label stays at (10,
// 10, 50, 30) throughout, so a case with the same corner expects SWP_NOMOVE and one with the same
// size SWP_NOSIZE. The wider left-aligned label also expects SWP_NOCOPYBITS, because its text may
// wrap anew; the taller one does not.
TEST(ProbeResizableLayout, FlagsSayWhatChanges)
{
    CLayoutHost host;
    CStatic label;
    label.Create(L"", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 50, 30), &host, 0xFFFF);
    const UINT always = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    struct Case
    {
        int tlx, tly, brx, bry;
        CRect area;
        UINT flags;
        CRect rect;
    };
    // Anchored in a 300 x 200 area; placed in the given area.
    const Case cases[] = {
        {0, 0, 0, 0, CRect(0, 0, 300, 200), always | SWP_NOMOVE | SWP_NOSIZE, CRect(10, 10, 50, 30)},
        {100, 0, 100, 0, CRect(0, 0, 400, 200), always | SWP_NOSIZE, CRect(110, 10, 150, 30)},
        {0, 0, 0, 100, CRect(0, 0, 300, 260), always | SWP_NOMOVE, CRect(10, 10, 50, 90)},
        {0, 0, 100, 0, CRect(0, 0, 330, 200), always | SWP_NOMOVE | SWP_NOCOPYBITS, CRect(10, 10, 80, 30)},
        // The area's top-left corner shifts the rectangle.
        {0, 0, 0, 0, CRect(5, 7, 305, 207), always | SWP_NOSIZE, CRect(15, 17, 55, 37)},
    };
    for (const Case& c : cases)
    {
        CResizableLayout::LayoutInfo info = InfoOf(label);
        info.anchorTopLeft = POINT{c.tlx, c.tly};
        info.anchorBottomRight = POINT{c.brx, c.bry};
        // Offsets as anchoring in a 300 x 200 area would give them. With a right anchor of 100 the
        // offset is 50 - 300 = -250, so an area 330 wide puts the right edge at 80.
        info.marginTopLeft = POINT{10 - 300 * c.tlx / 100, 10 - 200 * c.tly / 100};
        info.marginBottomRight = POINT{50 - 300 * c.brx / 100, 30 - 200 * c.bry / 100};
        CRect rect;
        UINT flags = 0;
        host.CalcChildRect(c.area, info, rect, flags);
        EXPECT_EQ(rect, c.rect) << c.area.right << "x" << c.area.bottom;
        EXPECT_EQ(flags, c.flags) << c.area.right << "x" << c.area.bottom;
    }
}

// Whether a static is repainted depends on its type and on which dimension changes. Wrapped text
// reacts to width, vertically centred text also to height, and unwrapped text to width only when
// it ends in an ellipsis. The last row has an unchanged rectangle, so even a bitmap needs no
// repaint.
TEST(ProbeResizableLayout, StaticsAreRepaintedByTheirType)
{
    CLayoutHost host;
    const CRect old(10, 10, 110, 30);
    const CRect wider(10, 10, 130, 30);
    const CRect taller(10, 10, 110, 50);
    struct Case
    {
        DWORD style;
        const CRect* now;
        BOOL repaint;
    };
    const Case cases[] = {
        {SS_LEFT, &wider, TRUE},
        {SS_LEFT, &taller, FALSE},
        {SS_LEFT | SS_CENTERIMAGE, &taller, TRUE},
        {SS_CENTER, &wider, TRUE},
        {SS_RIGHT, &taller, FALSE},
        {SS_LEFTNOWORDWRAP, &wider, FALSE},
        {SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS, &wider, TRUE},
        {SS_LEFTNOWORDWRAP | SS_CENTERIMAGE, &taller, TRUE},
        {SS_ICON, &taller, TRUE},
        {SS_BLACKFRAME, &wider, TRUE},
        {4 /* SS_BLACKRECT */, &wider, FALSE},
        {SS_BITMAP, &taller, TRUE},
        {SS_ETCHEDFRAME, &wider, TRUE},
        {SS_OWNERDRAW, &wider, FALSE},
        {SS_SIMPLE, &wider, FALSE},
        {SS_BITMAP, &old, FALSE},
    };
    for (const Case& c : cases)
    {
        CStatic label;
        label.Create(L"", WS_CHILD | WS_VISIBLE | c.style, old, &host, 0xFFFF);
        // The repaint rules depend on the class name, so a different name would make the table
        // below meaningless.
        ASSERT_STREQ(ClassOf(label).GetString(), L"Static");
        EXPECT_EQ(host.ChildNeedsRepaint(InfoOf(label), old, *c.now), c.repaint) << std::hex << c.style;
        label.DestroyWindow();
    }
    CButton button;
    button.Create(L"b", WS_CHILD | WS_VISIBLE, old, &host, 5);
    // The same widening gives TRUE for a plain left-aligned static, so FALSE here comes from the
    // class.
    EXPECT_EQ(host.ChildNeedsRepaint(InfoOf(button), old, wider), FALSE) << "another class";
}

// InfoOf marks the children as not answering queries, so these results come from class and style
// alone. An icon static can be clipped, but not once SS_CENTERIMAGE is added.
TEST(ProbeResizableLayout, ClippingAnswersByClassAndStyle)
{
    CLayoutHost host;
    const CRect rect(10, 10, 110, 30);
    struct Case
    {
        DWORD style;
        BOOL clips;
    };
    const Case statics[] = {
        {SS_LEFT, TRUE},          {SS_ICON, TRUE},       {SS_ICON | SS_CENTERIMAGE, FALSE},
        {4 /* black rect */, TRUE}, {SS_BLACKFRAME, FALSE}, {SS_USERITEM, FALSE},
        {SS_OWNERDRAW, FALSE},    {SS_ETCHEDFRAME, FALSE}, {0x13, FALSE},
    };
    for (const Case& c : statics)
    {
        CStatic label;
        label.Create(L"", WS_CHILD | WS_VISIBLE | c.style, rect, &host, 0xFFFF);
        CResizableLayout::LayoutInfo info = InfoOf(label);
        EXPECT_EQ(host.CanClipChild(info), c.clips) << std::hex << c.style;
        label.DestroyWindow();
    }
    CButton group;
    group.Create(L"g", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, rect, &host, 6);
    CResizableLayout::LayoutInfo info = InfoOf(group);
    // A group box leaves its inside to the window behind it, so cutting its area out of the
    // parent's painting would leave that inside unpainted.
    EXPECT_EQ(host.CanClipChild(info), FALSE) << "group box";
    CButton push;
    push.Create(L"p", WS_CHILD | WS_VISIBLE, rect, &host, 7);
    info = InfoOf(push);
    EXPECT_EQ(host.CanClipChild(info), TRUE) << "push button";
    CEdit edit;
    edit.Create(WS_CHILD | WS_VISIBLE, rect, &host, 8);
    info = InfoOf(edit);
    EXPECT_EQ(host.CanClipChild(info), TRUE) << "another class";
}

// A static that answers the layout's questions itself.
class CAnsweringStatic : public CStatic
{
public:
    // The registered message carries the question in wParam and a pointer to the caller's result
    // in lParam: 101 asks for the properties, 102 about clipping, 103 about repainting. Returning
    // 1 marks the question as answered; anything else goes on to CStatic.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == GetResizeSupportMessage())
        {
            // Counts 101, 102 and 103 in slots 0, 1 and 2, so a test can tell a fresh question
            // from a cached answer.
            ++m_asked[wParam == 101 ? 0 : wParam == 102 ? 1 : 2];
            if (wParam == 101)
            {
                auto* p = reinterpret_cast<tagResizeProperties*>(lParam);
                // Clipping is to be asked each time, while the repaint answer is fixed at 1.
                // Question 103 answers 0 instead, so the value used shows which source it came
                // from.
                p->askClipping = 1;
                p->askRepaint = 0;
                p->clips = 0;
                p->needsRepaint = 1;
                return 1;
            }
            if (wParam == 102)
            {
                *reinterpret_cast<int*>(lParam) = 0;
                return 1;
            }
            if (wParam == 103)
            {
                reinterpret_cast<tagResizeRefreshQuery*>(lParam)->needsRepaint = 0;
                return 1;
            }
        }
        return CStatic::WindowProc(message, wParam, lParam);
    }
    int m_asked[3] = {};
};

TEST(ProbeResizableLayout, ChildrenThatAnswerDecideForThemselves)
{
    EXPECT_NE(GetResizeSupportMessage(), 0U);
    // Registering the same string again yields the same number, which is how separate modules
    // agree on the message.
    EXPECT_EQ(GetResizeSupportMessage(), ::RegisterWindowMessage(L"WMU_RESIZESUPPORT"));

    CLayoutHost host;
    CAnsweringStatic label;
    label.Create(L"", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 50, 30), &host, 0xFFFF);
    CResizableLayout::LayoutInfo info = InfoOf(label);
    host.InitChildProperties(info);
    EXPECT_EQ(label.m_asked[0], 1);
    EXPECT_EQ(info.answersQueries, 1);
    EXPECT_EQ(info.askRepaint, 0);
    EXPECT_EQ(info.needsRepaint, 1);

    // Asked about clipping and repainting, its answers win over the class rules.
    EXPECT_EQ(host.CanClipChild(info), FALSE);
    // By class a plain left-aligned static can be clipped, so FALSE can only be the child's own
    // answer.
    EXPECT_EQ(label.m_asked[1], 1);
    // The width grows from 40 to 80, which the class rules would repaint; the child's answer to
    // 103 overrides them.
    EXPECT_EQ(host.ChildNeedsRepaint(info, CRect(10, 10, 50, 30), CRect(10, 10, 90, 30)), FALSE);
    EXPECT_EQ(label.m_asked[2], 1);

    // With askRepaint 0 the cached answer is used: repaint although nothing changes.
    info.anchorTopLeft = POINT{0, 0};
    // Both anchors at zero with margins equal to the label's corners reproduce its present
    // rectangle, so only the cached answer can set SWP_NOCOPYBITS.
    info.anchorBottomRight = POINT{0, 0};
    info.marginTopLeft = POINT{10, 10};
    info.marginBottomRight = POINT{50, 30};
    CRect rect;
    UINT flags = 0;
    host.CalcChildRect(CRect(0, 0, 300, 200), info, rect, flags);
    EXPECT_TRUE(flags & SWP_NOCOPYBITS);
    EXPECT_EQ(label.m_asked[2], 1) << "not asked again";
}

TEST(ProbeResizableLayout, ChildrenThatDoNotAnswerFallBackToTheClassTests)
{
    CLayoutHost host;
    CButton group;
    group.Create(L"g", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(10, 10, 110, 60), &host, 6);
    CResizableLayout::LayoutInfo info = InfoOf(group);
    // Starts at the opposite of the expected value, so the 0 checked below must have been written
    // by InitChildProperties.
    info.clips = 1;
    host.InitChildProperties(info);
    EXPECT_EQ(info.answersQueries, 0);
    // Clipping is settled once from the class, so askClipping drops from 1 to 0. Repainting stays
    // open, since it depends on the old and new rectangles.
    EXPECT_EQ(info.askClipping, 0);
    EXPECT_EQ(info.askRepaint, 1);
    EXPECT_EQ(info.clips, 0) << "a group box does not clip";
}

}  // namespace
