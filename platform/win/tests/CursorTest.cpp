// Cursors: system cursors by id, the program's cursor resource with its hot
// spot, and the cursor shown.

#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/GdiObjects.h"
#include "platform/win/detail/WndAccess.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(Cursor, SystemAndResourceCursorsAreSharedAndKeepTheirHotSpot)
{
    HCURSOR hand = LoadCursor(HINSTANCE(), IDC_HAND);
    ASSERT_TRUE(hand);
    EXPECT_EQ(LoadCursor(HINSTANCE(), IDC_HAND), hand);
    EXPECT_FALSE(LoadCursor(HINSTANCE(), MAKEINTRESOURCE(1)));

    HCURSOR magnifier = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(318));
    ASSERT_TRUE(magnifier);
    auto data = kavo::win::FindGdi<kavo::win::IconData>(magnifier.Value(), kavo::win::GdiKind::Icon);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->cursor);
    EXPECT_EQ(data->hotspot, QPoint(12, 12));
    EXPECT_TRUE(DestroyIcon(magnifier));
    EXPECT_EQ(LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(318)), magnifier);

    HCURSOR before = SetCursor(hand);
    EXPECT_EQ(SetCursor(before), hand);
    POINT p{};
    EXPECT_TRUE(GetCursorPos(&p));
}

// Shows the hand over itself, as a link-like control does.
class CHandWnd : public CWnd
{
public:
    int asks = 0;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnSetCursor(CWnd*, UINT, UINT)
    {
        ++asks;
        ::SetCursor(::LoadCursor(HINSTANCE(), IDC_HAND));
        return TRUE;
    }
};

BEGIN_MESSAGE_MAP(CHandWnd, CWnd)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

TEST(Cursor, SetCursorInWmSetCursorChangesOnlyTheWindowUnderThePointer)
{
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    CHandWnd hand;
    CWnd plain;
    // The pointer itself is elsewhere (over the plain window, or off screen): the event decides.
    ASSERT_TRUE(plain.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 90, 90), &top, 2));
    ASSERT_TRUE(hand.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(100, 0, 190, 90), &top, 1));
    QCursor::setPos(1, 1);
    QWidget* handWidget = kavo::win::WidgetOf(&hand);
    QWidget* plainWidget = kavo::win::WidgetOf(&plain);
    plainWidget->setCursor(Qt::IBeamCursor);

    kavo::test::MouseMove(hand.m_hWnd, POINT{5, 5});
    EXPECT_EQ(hand.asks, 1);
    EXPECT_EQ(handWidget->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(kavo::win::WidgetOf(&top)->testAttribute(Qt::WA_SetCursor));

    // Nobody answers over the plain window: its cursor stays as it is.
    kavo::test::MouseMove(plain.m_hWnd, POINT{5, 5});
    EXPECT_EQ(plainWidget->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(handWidget->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(hand.asks, 1);
}

} // namespace
