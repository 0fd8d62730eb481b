/*
 * Drives static controls through a test parent window and checks both what they paint and what
 * they report. The paint test grabs the control's pixels, which makes the control ask its parent
 * for colours or call its own DrawItem, so the counters and the image together show which path
 * ran. The mouse test sends clicks straight to the Qt widget behind the control and reads the
 * commands that the parent collected. In both tests the parent must be made before its statics, as
 * they are created as its children.
 */
#include "platform/win/Static.h"

#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/tests/ControlParent.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

namespace {

// A parent that colours its statics: yellow background, text in blue.
class CColourParent : public CControlParent
{
public:
    // Stays a member because the handle returned from WindowProc is used for painting after the
    // call has ended.
    CBrush brush;
    int asked = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CTLCOLORSTATIC) {
            ++asked;
            CDC* dc = CDC::FromHandle(HandleFromParam<HDC>(static_cast<LONG_PTR>(wParam)));
            dc->SetTextColor(RGB(0, 0, 255));
            // The returned brush fills the background, while the text colour travels in the DC
            // itself, so both answers are needed.
            return static_cast<LRESULT>(HBRUSH(brush).Value());
        }
        return CControlParent::WindowProc(message, wParam, lParam);
    }
};

class COwnerStatic : public CStatic
{
public:
    int drawn = 0;
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        ++drawn;
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 255, 0));
    }
};

} // namespace

TEST(StaticTest, PaintsWithTheParentsColoursAndOwnerDraw)
{
    CColourParent parent;
    ASSERT_TRUE(parent.Make());
    // The brush must exist before the first paint, since WindowProc hands out whatever handle it
    // holds then.
    parent.brush.CreateSolidBrush(RGB(255, 255, 0));
    CStatic label;
    // U+2588 is the full block, so the text covers whole cells and the colour check doesn't depend
    // on the thin strokes of a letter.
    ASSERT_TRUE(label.Create(L"\u2588\u2588\u2588\u2588", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(0, 0, 80, 20), &parent));
    const kavo::test::CGrabbedImage image = kavo::test::Grab(label.GetSafeHwnd());
    EXPECT_GT(parent.asked, 0);
    // The label is 80 by 20, so (78, 18) lies in its far corner, beyond the left-aligned text.
    EXPECT_EQ(image.Pixel(78, 18), RGB(255, 255, 0)) << "background from the parent's brush";
    bool blue = false;
    for (int x = 0; x < 20; ++x)
        blue = blue || image.Pixel(x, 8) == RGB(0, 0, 255);
    EXPECT_TRUE(blue) << "text in the parent's colour";

    COwnerStatic owner;
    ASSERT_TRUE(owner.Create(L"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, CRect(0, 30, 40, 50), &parent, 7));
    const kavo::test::CGrabbedImage drawn = kavo::test::Grab(owner.GetSafeHwnd());
    EXPECT_GT(owner.drawn, 0);
    EXPECT_EQ(drawn.Pixel(5, 5), RGB(0, 255, 0));
}

TEST(StaticTest, OnlyNotifyingStaticsTakeTheMouse)
{
    CControlParent parent;
    ASSERT_TRUE(parent.Make());
    CStatic quiet, notifying;
    ASSERT_TRUE(quiet.Create(L"a", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 11));
    ASSERT_TRUE(notifying.Create(L"b", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 30, 50, 50), &parent, 12));
    // Without SS_NOTIFY the widget lets the mouse through to what lies beneath it.
    EXPECT_TRUE(kavo::win::WidgetOf(&quiet)->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(kavo::win::WidgetOf(&notifying)->testAttribute(Qt::WA_TransparentForMouseEvents));
    QWidget* w = kavo::win::WidgetOf(&notifying);
    ClickAt(w, QPoint(5, 5));
    SendMouse(w, QEvent::MouseButtonDblClick, QPoint(5, 5));
    EXPECT_EQ(parent.commands, (std::vector<std::pair<int, UINT>>{{12, STN_CLICKED}, {12, STN_DBLCLK}}));

    notifying.SetWindowText(L"changed");
    CString text;
    notifying.GetWindowText(text);
    EXPECT_EQ(text, L"changed");
    const HICON icon = HICON::FromValue(0x1234);
    // SetIcon returns the icon held before, here none, so the result is null even though the new
    // icon is taken.
    EXPECT_FALSE(notifying.SetIcon(icon));
    EXPECT_EQ(notifying.GetIcon(), icon);
}
