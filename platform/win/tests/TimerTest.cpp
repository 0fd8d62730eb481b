// Window timers: any 32-bit id, restart by id, kill, gone with their window,
// stepped by the test clock; and real Qt timers behind them in the program.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kavo::test;

namespace {

// Records its timer messages with the tick at delivery, so a test can check both their order and
// their time.
class CTimedWnd : public CWnd
{
public:
    std::vector<std::pair<UINT_PTR, DWORD>> m_fired; // id and the layer clock's tick

    BOOL Make()
    {
        // Without WS_VISIBLE the window stays hidden; timers need only its handle.
        return CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    }

protected:
    DECLARE_MESSAGE_MAP()
    void OnTimer(UINT_PTR id) { m_fired.emplace_back(id, GetTickCount()); }
};

BEGIN_MESSAGE_MAP(CTimedWnd, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(Timer, SteppedTimersFireInTimeOrderWithTheirIds)
{
    CManualTimers timers;
    CTimedWnd wnd;
    ASSERT_TRUE(wnd.Make());
    const DWORD start = GetTickCount();
    EXPECT_EQ(wnd.SetTimer(0xFFFFFFF0u, 300), 0xFFFFFFF0u);
    EXPECT_EQ(wnd.SetTimer(7, 200), 7u);
    timers.Advance(650);
    // One step of 650 has to stop at every due time: 200, 400 and 600 for id 7, 300 and 600 for
    // the other. Each record must carry its own due tick, not the tick at the end of the step. At
    // 600 both are due, and id 7 comes first.
    const std::vector<std::pair<UINT_PTR, DWORD>> expected{
        {7, start + 200}, {0xFFFFFFF0u, start + 300}, {7, start + 400}, {7, start + 600}, {0xFFFFFFF0u, start + 600}};
    EXPECT_EQ(wnd.m_fired, expected);
    EXPECT_EQ(GetTickCount(), start + 650);
}

TEST(Timer, SettingAnIdAgainRestartsItAndKillStopsIt)
{
    CManualTimers timers;
    CTimedWnd wnd;
    ASSERT_TRUE(wnd.Make());
    wnd.SetTimer(1, 100);
    timers.Advance(90);
    wnd.SetTimer(1, 100); // counts from now
    timers.Advance(90);
    // By now 180 ms have passed in all. The first timer would have fired at 100; the restarted one
    // is due at 190.
    EXPECT_TRUE(wnd.m_fired.empty());
    timers.Advance(10);
    EXPECT_EQ(wnd.m_fired.size(), 1u);
    EXPECT_TRUE(wnd.KillTimer(1));
    EXPECT_FALSE(wnd.KillTimer(1));
    timers.Advance(500);
    EXPECT_EQ(wnd.m_fired.size(), 1u);
}

TEST(Timer, TimersGoWithTheirWindow)
{
    CManualTimers timers;
    auto* wnd = new CTimedWnd;
    ASSERT_TRUE(wnd->Make());
    // The handle is copied while the object still exists, for the calls made after its deletion.
    const HWND h = wnd->m_hWnd;
    wnd->SetTimer(3, 10);
    delete wnd;
    timers.Advance(100); // nothing reaches the deleted object
    EXPECT_FALSE(KillTimer(h, 3));
    // A window that is gone can't take a new timer, which the result 0 reports.
    EXPECT_EQ(SetTimer(h, 3, 10, nullptr), 0u);
}

TEST(Timer, RealTimersDeliverThroughTheEventLoop)
{
    // No CManualTimers here, so real Qt timers run and the event loop has to be pumped for them to
    // fire.
    CTimedWnd wnd;
    ASSERT_TRUE(wnd.Make());
    wnd.SetTimer(42, 1);
    EXPECT_TRUE(PumpUntil([&] { return wnd.m_fired.size() >= 3; }));
    wnd.KillTimer(42);
    EXPECT_EQ(wnd.m_fired.front().first, 42u);
}

} // namespace
