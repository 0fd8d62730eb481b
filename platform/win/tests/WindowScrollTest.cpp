// A plain window's own scroll bars (WS_HSCROLL / WS_VSCROLL): set and read
// through CWnd, reporting to the window itself, outside the client area.

#include "platform/win/ScrollBar.h"
#include "platform/win/detail/WndAccess.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct tagScrollNote
{
    UINT message;
    UINT code;
    LPARAM control;
};

class CScrolledWnd : public CWnd
{
public:
    std::vector<tagScrollNote> notes;

protected:
    DECLARE_MESSAGE_MAP()
    void OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
    {
        notes.push_back({WM_VSCROLL, nSBCode, reinterpret_cast<LPARAM>(pScrollBar)});
    }
};

BEGIN_MESSAGE_MAP(CScrolledWnd, CWnd)
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

class WindowScrollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                 CRect(0, 0, 200, 150), nullptr, 0));
    }

    QScrollBar* Bar(Qt::Orientation orientation)
    {
        for (QScrollBar* bar : kavo::win::WidgetOf(&wnd)->findChildren<QScrollBar*>())
            if (bar->orientation() == orientation)
                return bar;
        return nullptr;
    }

    CScrolledWnd wnd;
};

TEST_F(WindowScrollTest, BarsTakeTheirRoomFromTheClientArea)
{
    QScrollBar* v = Bar(Qt::Vertical);
    QScrollBar* h = Bar(Qt::Horizontal);
    ASSERT_TRUE(v && h);
    EXPECT_TRUE(v->isVisible() && h->isVisible());
    CRect client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 200 - v->width(), 150 - h->height()));
    EXPECT_EQ(v->geometry().right(), 199);
    EXPECT_EQ(h->geometry().bottom(), 149);

    // A range with nothing to scroll hides the bar; hiding gives the room back.
    wnd.SetScrollRange(SB_VERT, 0, 0);
    EXPECT_FALSE(v->isVisible());
    wnd.ShowScrollBar(SB_HORZ, FALSE);
    wnd.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 200, 150));
    wnd.ShowScrollBar(SB_BOTH, TRUE);
    EXPECT_TRUE(v->isVisible() && h->isVisible());
}

TEST_F(WindowScrollTest, InfoAndPositionFollowWindowsRules)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 30, 0};
    EXPECT_TRUE(wnd.SetScrollInfo(SB_VERT, &si));
    SCROLLINFO back{};
    back.cbSize = sizeof back;
    ASSERT_TRUE(wnd.GetScrollInfo(SB_VERT, &back));
    EXPECT_EQ(back.nMin, 0);
    EXPECT_EQ(back.nMax, 99);
    EXPECT_EQ(back.nPage, 10u);
    EXPECT_EQ(back.nPos, 30);
    // The thumb stops at nMax - nPage + 1; SetScrollPos answers the previous position.
    EXPECT_EQ(wnd.SetScrollPos(SB_VERT, 500), 30);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 90);
    int lo = -1;
    int hi = -1;
    wnd.GetScrollRange(SB_VERT, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 99);
    // The horizontal bar is a separate one, with the range a new window's bar has.
    EXPECT_EQ(wnd.GetScrollPos(SB_HORZ), 0);
    wnd.GetScrollRange(SB_HORZ, &lo, &hi);
    EXPECT_EQ(hi, 100);

    EXPECT_TRUE(wnd.EnableScrollBar(SB_VERT, ESB_DISABLE_BOTH));
    EXPECT_FALSE(Bar(Qt::Vertical)->isEnabled());
    EXPECT_TRUE(wnd.EnableScrollBar(SB_VERT));
    EXPECT_TRUE(Bar(Qt::Vertical)->isEnabled());
}

TEST_F(WindowScrollTest, ClickOnTheArrowReportsToTheWindowWithoutMovingTheThumb)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 30, 0};
    wnd.SetScrollInfo(SB_VERT, &si);
    QScrollBar* v = Bar(Qt::Vertical);
    ASSERT_TRUE(v);
    const QPoint arrow(v->width() / 2, v->height() - 3);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(arrow), QPointF(v->mapToGlobal(arrow)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(arrow), QPointF(v->mapToGlobal(arrow)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v, &release);
    ASSERT_EQ(wnd.notes.size(), 2u);
    EXPECT_EQ(wnd.notes[0].code, static_cast<UINT>(SB_LINEDOWN));
    EXPECT_EQ(wnd.notes[0].control, 0) << "a window's own bar is no control";
    EXPECT_EQ(wnd.notes[1].code, static_cast<UINT>(SB_ENDSCROLL));
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 30);
}

} // namespace
