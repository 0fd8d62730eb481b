// A plain window's own scroll bars (WS_HSCROLL / WS_VSCROLL): set and read
// through CWnd, reporting to the window itself, outside the client area.

#include "platform/testing/WinTest.h"
#include "platform/win/ScrollBar.h"
#include "platform/win/detail/WndAccess.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives a window's own scroll bars from two sides, through the CWnd calls and through mouse
// events sent to the QScrollBar widgets behind them, and checks that both sides agree.
// CScrolledWnd turns each WM_VSCROLL and WM_HSCROLL into a note, so a test can read back what the
// window was told and in which order. One fixture creates the window with both bar styles, the
// other with neither, so that bars come and go by later style changes. The tests with a held
// button set up manual timers before the press and then move time by hand.
struct tagScrollNote
{
    UINT message;
    UINT code;
    // The handler's CScrollBar pointer as a number; 0 when the window's own bar reports, since
    // there is no control to name.
    LPARAM control;
};

class CScrolledWnd : public CWnd
{
public:
    std::vector<tagScrollNote> notes;
    // WM_TIMER calls that reached the window; a bar repeat that leaked into OnTimer would be
    // counted here.
    int timerCalls = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
    {
        // Takes a note and sets no position. That is why the tests still find the thumb at 30
        // after arrow clicks.
        notes.push_back({WM_VSCROLL, nSBCode, reinterpret_cast<LPARAM>(pScrollBar)});
    }
    void OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
    {
        notes.push_back({WM_HSCROLL, nSBCode, reinterpret_cast<LPARAM>(pScrollBar)});
    }
    void OnTimer(UINT_PTR) { ++timerCalls; }
};

BEGIN_MESSAGE_MAP(CScrolledWnd, CWnd)
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_TIMER()
END_MESSAGE_MAP()

void SendButton(QWidget* target, QEvent::Type type, QPoint at)
{
    // The buttons argument is the state after the event, so a release of the only button carries
    // NoButton. sendEvent delivers at once, and the notes are there when this function returns.
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Drops message and control, so that a sequence can be compared with a plain list of codes.
std::vector<UINT> Codes(const std::vector<tagScrollNote>& notes)
{
    std::vector<UINT> codes;
    for (const auto& note : notes)
        codes.push_back(note.code);
    return codes;
}

class WindowScrollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The client sums in the tests start from this 200 by 150. A popup without caption or
        // border leaves the bars as the only thing that takes room.
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                 CRect(0, 0, 200, 150), nullptr, 0));
    }

    // findChildren searches the whole widget tree and also returns hidden bars, so a bar can be
    // looked up whether or not it is shown. nullptr means there is no bar of that orientation.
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
    // With bars 16 pixels thick, for example, this would be 184 by 134. The thickness is read from
    // the bars because it depends on the Qt style.
    EXPECT_EQ(client, CRect(0, 0, 200 - v->width(), 150 - h->height()));
    // QRect::right() is left + width - 1, so a bar flush with the edge of a 200 wide window ends
    // at 199, and the lower one at 149.
    EXPECT_EQ(v->geometry().right(), 199);
    EXPECT_EQ(h->geometry().bottom(), 149);

    // A range with nothing to scroll hides the bar; hiding gives the room back.
    wnd.SetScrollRange(SB_VERT, 0, 0);
    EXPECT_FALSE(v->isVisible());
    // The second bar goes by an explicit call and keeps its range; both ways of hiding have to
    // return the room.
    wnd.ShowScrollBar(SB_HORZ, FALSE);
    wnd.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 200, 150));
    // The vertical range is still 0 to 0 here, so an explicit show wins over the empty range.
    wnd.ShowScrollBar(SB_BOTH, TRUE);
    EXPECT_TRUE(v->isVisible() && h->isVisible());
}

TEST_F(WindowScrollTest, InfoAndPositionFollowWindowsRules)
{
    // In order: nMin 0, nMax 99, nPage 10, nPos 30 and nTrackPos 0.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 30, 0};
    EXPECT_TRUE(wnd.SetScrollInfo(SB_VERT, &si));
    // fMask stays 0, yet range, page and position are all expected back.
    SCROLLINFO back{};
    back.cbSize = sizeof back;
    ASSERT_TRUE(wnd.GetScrollInfo(SB_VERT, &back));
    EXPECT_EQ(back.nMin, 0);
    EXPECT_EQ(back.nMax, 99);
    EXPECT_EQ(back.nPage, 10u);
    EXPECT_EQ(back.nPos, 30);
    // The thumb stops at nMax - nPage + 1; SetScrollPos answers the previous position.
    EXPECT_EQ(wnd.SetScrollPos(SB_VERT, 500), 30);
    // 99 - 10 + 1 = 90: a position out of range is clamped, not refused.
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 90);
    // Neither start value is an expected answer, so a call that writes nothing is noticed.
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
    // Three pixels from the lower end and in the middle of the width, which is inside the down
    // arrow.
    const QPoint arrow(v->width() / 2, v->height() - 3);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(arrow), QPointF(v->mapToGlobal(arrow)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(arrow), QPointF(v->mapToGlobal(arrow)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v, &release);
    // One note for the press and one for the release.
    ASSERT_EQ(wnd.notes.size(), 2u);
    EXPECT_EQ(wnd.notes[0].code, static_cast<UINT>(SB_LINEDOWN));
    EXPECT_EQ(wnd.notes[0].control, 0) << "a window's own bar is no control";
    EXPECT_EQ(wnd.notes[1].code, static_cast<UINT>(SB_ENDSCROLL));
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 30);
}

TEST_F(WindowScrollTest, HeldArrowRepeatsOnTheLayerClockWithoutReachingOnTimer)
{
    // Stands before the press, because the press starts the repeat that Advance has to drive.
    kavo::test::CManualTimers timers;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 30, 0};
    wnd.SetScrollInfo(SB_VERT, &si);
    QScrollBar* v = Bar(Qt::Vertical);
    ASSERT_TRUE(v);
    const QPoint arrow(v->width() / 2, v->height() - 3);
    SendButton(v, QEvent::MouseButtonPress, arrow);
    // The press itself gives the first note at 0 ms. The first repeat is due at 300, so 299 is the
    // last moment without one.
    timers.Advance(299);
    EXPECT_EQ(wnd.notes.size(), 1u) << "no repeat before the first delay";
    timers.Advance(1);
    EXPECT_EQ(wnd.notes.size(), 2u);
    // Steps at 350 and 400 ms bring the count from two to four.
    timers.Advance(100);
    EXPECT_EQ(wnd.notes.size(), 4u) << "then a step every 50 ms";
    for (const auto& note : wnd.notes) {
        EXPECT_EQ(note.message, static_cast<UINT>(WM_VSCROLL));
        EXPECT_EQ(note.code, static_cast<UINT>(SB_LINEDOWN));
    }
    SendButton(v, QEvent::MouseButtonRelease, arrow);
    // A long wait after the release: the four steps and one SB_ENDSCROLL stay the whole record.
    timers.Advance(1000);
    EXPECT_EQ(wnd.notes.size(), 5u);
    EXPECT_EQ(wnd.notes.back().code, static_cast<UINT>(SB_ENDSCROLL));
    EXPECT_EQ(wnd.timerCalls, 0) << "the repeat is the layer's, not the window's";
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 30);

    // The window's own timers run beside it, under the same ids.
    wnd.SetTimer(SB_VERT, 40, nullptr);
    SendButton(v, QEvent::MouseButtonPress, arrow);
    timers.Advance(300);
    SendButton(v, QEvent::MouseButtonRelease, arrow);
    // A 40 ms timer is due at 40, 80 and so on up to 280 within the 300 ms, which makes 7.
    EXPECT_EQ(wnd.timerCalls, 7);
    // Five notes from before, then the press, one repeat at 300 ms and the SB_ENDSCROLL.
    EXPECT_EQ(Codes(wnd.notes).size(), 8u);
    wnd.KillTimer(SB_VERT);
}

TEST_F(WindowScrollTest, HeldThumbDoesNotRepeatAndADestroyedWindowStopsTheRepeat)
{
    kavo::test::CManualTimers timers;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 50, 0, 0};
    wnd.SetScrollInfo(SB_HORZ, &si);
    QScrollBar* h = Bar(Qt::Horizontal);
    ASSERT_TRUE(h);
    // Position 0 with half the range on a page: the thumb sits just after the left arrow.
    const QPoint thumb(h->height() + 4, h->height() / 2);
    SendButton(h, QEvent::MouseButtonPress, thumb);
    timers.Advance(1000);
    EXPECT_TRUE(wnd.notes.empty());
    SendButton(h, QEvent::MouseButtonRelease, thumb);
    // Whatever the thumb's release reported is dropped, so the count below starts from zero.
    wnd.notes.clear();

    const QPoint left(3, h->height() / 2);
    SendButton(h, QEvent::MouseButtonPress, left);
    // SB_LINEUP and SB_LINELEFT share one value, so this is the left arrow's code too.
    ASSERT_EQ(Codes(wnd.notes), std::vector<UINT>{SB_LINEUP});
    // The button is still held and no release follows, so the destruction itself has to end the
    // repeat. The C++ object lives on, which is why its notes can still be read.
    wnd.DestroyWindow();
    timers.Advance(1000);
    EXPECT_EQ(wnd.notes.size(), 1u);
}

class WindowBarStyleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 150),
                                 nullptr, 0));
    }

    CRect Client()
    {
        CRect client;
        wnd.GetClientRect(&client);
        return client;
    }

    CScrolledWnd wnd;
};

TEST_F(WindowBarStyleTest, ModifyStyleMakesAndRemovesTheBars)
{
    EXPECT_EQ(Client(), CRect(0, 0, 200, 150));
    // The later calls leave out SWP_FRAMECHANGED; the client area has to follow either way.
    ASSERT_TRUE(wnd.ModifyStyle(0, WS_VSCROLL, SWP_FRAMECHANGED));
    // Kept as measured, so that later steps can compare with it without knowing the bar's
    // thickness.
    const CRect narrow = Client();
    EXPECT_LT(narrow.right, 200);
    EXPECT_EQ(narrow.bottom, 150);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 30, 0};
    wnd.SetScrollInfo(SB_VERT, &si);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 30);

    wnd.ModifyStyle(0, WS_HSCROLL);
    EXPECT_LT(Client().bottom, 150);
    // The new bar takes height only; the width is not reduced a second time.
    EXPECT_EQ(Client().right, narrow.right);

    wnd.ModifyStyle(WS_VSCROLL | WS_HSCROLL, 0);
    EXPECT_EQ(Client(), CRect(0, 0, 200, 150));
    // isVisibleTo asks whether the bar itself is hidden below its parent, whatever the state of
    // the window above.
    for (QScrollBar* bar : kavo::win::WidgetOf(&wnd)->findChildren<QScrollBar*>())
        EXPECT_FALSE(bar->isVisibleTo(bar->parentWidget()));

    // Back again, the bar keeps what it was told.
    wnd.ModifyStyle(0, WS_VSCROLL);
    EXPECT_EQ(Client(), narrow);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 30);
}

TEST_F(WindowBarStyleTest, ShowScrollBarFollowsTheStyleBit)
{
    // The window was created without bar styles, so showing a bar has to set the style bit as
    // well.
    wnd.ShowScrollBar(SB_VERT, TRUE);
    EXPECT_TRUE(wnd.GetStyle() & WS_VSCROLL);
    EXPECT_FALSE(wnd.GetStyle() & WS_HSCROLL);
    EXPECT_LT(Client().right, 200);

    wnd.ShowScrollBar(SB_BOTH, TRUE);
    EXPECT_TRUE(wnd.GetStyle() & WS_HSCROLL);
    wnd.ShowScrollBar(SB_VERT, FALSE);
    EXPECT_FALSE(wnd.GetStyle() & WS_VSCROLL);
    EXPECT_TRUE(wnd.GetStyle() & WS_HSCROLL);
    EXPECT_EQ(Client().right, 200);
    EXPECT_LT(Client().bottom, 150);

    // A range with nothing to scroll hides the bar but leaves the style alone; a
    // later look at the bars does not bring it back.
    wnd.SetScrollRange(SB_HORZ, 0, 0);
    EXPECT_TRUE(wnd.GetStyle() & WS_HSCROLL);
    EXPECT_EQ(Client(), CRect(0, 0, 200, 150));
}

} // namespace
