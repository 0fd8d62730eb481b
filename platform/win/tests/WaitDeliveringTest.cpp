#include "platform/win/WaitDelivering.h"

#include "platform/testing/Pump.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr UINT WM_TICK = WM_USER + 321;

class CTickWnd : public CWnd
{
public:
    std::atomic<int> ticks = 0;
    std::atomic<bool> onInterfaceThread = false;

    BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TICK) {
            onInterfaceThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            ++ticks;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Waits on the work's own thread for what only the interface thread can do.
bool WaitFor(const std::atomic<int>& value, int wanted)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kavo::test::kHangGuardMs);
    while (value < wanted) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

// The work waits for a message it posted: only an interface thread that goes
// on delivering while the work runs lets it end.
TEST(WaitDelivering, TheInterfaceThreadDeliversMessagesWhileTheWorkRuns)
{
    CTickWnd wnd;
    ASSERT_TRUE(wnd.Make());
    bool delivered = false;
    bool workOnItsOwnThread = false;
    kavo::win::WaitDelivering([&] {
        workOnItsOwnThread = QThread::currentThread() != QCoreApplication::instance()->thread();
        PostMessageW(wnd.m_hWnd, WM_TICK, 0, 0);
        delivered = WaitFor(wnd.ticks, 1);
    });
    EXPECT_TRUE(workOnItsOwnThread);
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(wnd.onInterfaceThread);
}

// The call returns only once the work has ended, even when the work ends at
// once, before the loop has run.
TEST(WaitDelivering, ReturnsOnceTheWorkHasEndedAndNotBefore)
{
    for (int delayMs : {0, 20}) {
        std::atomic<bool> ended = false;
        EXPECT_TRUE(kavo::win::WaitDelivering([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            ended = true;
        }));
        EXPECT_TRUE(ended) << delayMs;
    }
    kavo::test::PumpEvents();
}

// WM_QUIT delivered while the work runs: the call still waits for the work,
// then says the program is ending.
TEST(WaitDelivering, AQuitWhileTheWorkRunsIsReported)
{
    std::atomic<bool> ended = false;
    const bool goOn = kavo::win::WaitDelivering([&] {
        PostQuitMessage(0);
        ended = true;
    });
    EXPECT_TRUE(ended);
    EXPECT_FALSE(goOn);
    EXPECT_TRUE(kavo::win::WaitDelivering([] {})) << "a later wait, with no quit, goes on";
}

TEST(WaitDelivering, OnAnotherThreadTheWorkRunsInPlace)
{
    std::thread::id ranOn;
    std::thread other([&] { kavo::win::WaitDelivering([&] { ranOn = std::this_thread::get_id(); }); });
    const std::thread::id otherId = other.get_id();
    other.join();
    EXPECT_EQ(ranOn, otherId);
}
