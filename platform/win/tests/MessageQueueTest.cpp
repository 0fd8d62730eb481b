// The message queue: posts from worker threads arrive in order on the
// interface thread, PeekMessage sees what waits, SendMessage from a worker
// runs the handler on the interface thread.

#include "platform/testing/Pump.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using kavo::test::PumpEvents;
using kavo::test::PumpUntil;

namespace {

constexpr UINT WM_FRAME = WM_USER + 318;
constexpr UINT WM_LOGLINE = WM_USER + 319;

class CRecorderWnd : public CWnd
{
public:
    std::vector<std::pair<UINT, WPARAM>> received;
    std::vector<bool> onInterfaceThread;

    BOOL Make(CWnd* parent = nullptr)
    {
        return CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 10, 10), parent, 0);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_FRAME || message == WM_LOGLINE) {
            received.emplace_back(message, wParam);
            onInterfaceThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
            return static_cast<LRESULT>(wParam * 2);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(MessageQueue, PostsFromWorkersArriveInOrderPerWindow)
{
    CRecorderWnd a, b;
    ASSERT_TRUE(a.Make());
    ASSERT_TRUE(b.Make());
    constexpr WPARAM kCount = 2000;
    const HWND ha = a.m_hWnd, hb = b.m_hWnd;
    std::thread worker1([&] {
        for (WPARAM i = 0; i < kCount; ++i)
            PostMessageW(ha, WM_FRAME, i, 0);
    });
    std::thread worker2([&] {
        for (WPARAM i = 0; i < kCount; ++i)
            PostMessageW(hb, WM_LOGLINE, i, 0);
    });
    worker1.join();
    worker2.join();
    ASSERT_TRUE(PumpUntil([&] { return a.received.size() == kCount && b.received.size() == kCount; }));
    for (WPARAM i = 0; i < kCount; ++i) {
        EXPECT_EQ(a.received[i], std::make_pair(WM_FRAME, i));
        EXPECT_EQ(b.received[i], std::make_pair(WM_LOGLINE, i));
    }
    EXPECT_TRUE(std::all_of(a.onInterfaceThread.begin(), a.onInterfaceThread.end(), [](bool v) { return v; }));
}

TEST(MessageQueue, PeekFindsAWaitingMessageWithoutTakingIt)
{
    CRecorderWnd a, b;
    ASSERT_TRUE(a.Make());
    ASSERT_TRUE(b.Make());
    MSG msg{};
    EXPECT_FALSE(PeekMessageW(&msg, a.m_hWnd, WM_LOGLINE, WM_LOGLINE, PM_NOREMOVE));
    // Posted from a worker, as the control-keyboard reader does before asking again.
    std::thread([h = a.m_hWnd] { PostMessageW(h, WM_LOGLINE, 7, 0); }).join();
    ASSERT_TRUE(PeekMessageW(&msg, a.m_hWnd, WM_LOGLINE, WM_LOGLINE, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, a.m_hWnd);
    EXPECT_EQ(msg.wParam, 7u);
    // Another window or another number is not a match.
    EXPECT_FALSE(PeekMessageW(&msg, b.m_hWnd, WM_LOGLINE, WM_LOGLINE, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessageW(&msg, a.m_hWnd, WM_FRAME, WM_FRAME, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageW(&msg, HWND(), 0, 0, PM_NOREMOVE));
    PumpEvents();
    EXPECT_EQ(a.received.size(), 1u);
    EXPECT_FALSE(PeekMessageW(&msg, a.m_hWnd, WM_LOGLINE, WM_LOGLINE, PM_NOREMOVE));
}

TEST(MessageQueue, PeekWithRemoveTakesTheMessage)
{
    CRecorderWnd a;
    ASSERT_TRUE(a.Make());
    PostMessageW(a.m_hWnd, WM_FRAME, 1, 0);
    PostMessageW(a.m_hWnd, WM_FRAME, 2, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, a.m_hWnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    PumpEvents();
    ASSERT_EQ(a.received.size(), 1u);
    EXPECT_EQ(a.received[0].second, 2u);
}

TEST(MessageQueue, SendFromWorkerRunsOnInterfaceThreadAndReturnsResult)
{
    CRecorderWnd a;
    ASSERT_TRUE(a.Make());
    std::atomic<LRESULT> result{0};
    std::atomic<bool> done{false};
    std::thread worker([&, h = a.m_hWnd] {
        result = SendMessageW(h, WM_FRAME, 21, 0);
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(result.load(), 42);
    ASSERT_EQ(a.onInterfaceThread.size(), 1u);
    EXPECT_TRUE(a.onInterfaceThread[0]);
}

TEST(MessageQueue, AFullQueueRefusesFurtherPosts)
{
    CRecorderWnd a;
    ASSERT_TRUE(a.Make());
    int accepted = 0;
    for (int i = 0; i < 10001; ++i)
        accepted += PostMessageW(a.m_hWnd, WM_FRAME, static_cast<WPARAM>(i), 0) ? 1 : 0;
    EXPECT_EQ(accepted, 10000);
    PumpEvents();
    EXPECT_EQ(a.received.size(), 10000u);
    EXPECT_TRUE(PostMessageW(a.m_hWnd, WM_FRAME, 0, 0)); // room again
    PumpEvents();
}

TEST(MessageQueue, MessagesForGoneWindowsAreDropped)
{
    auto* a = new CRecorderWnd;
    ASSERT_TRUE(a->Make());
    const HWND h = a->m_hWnd;
    EXPECT_TRUE(PostMessageW(h, WM_FRAME, 1, 0));
    delete a;
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessageW(h, WM_FRAME, 2, 0));
    EXPECT_EQ(SendMessageW(h, WM_FRAME, 3, 0), 0);
    PumpEvents(); // the one posted before must not reach the deleted object
}

// A worker posts to a window while the interface thread destroys it, as a
// search worker posts its rows while its page closes: each post is delivered
// before the window goes or refused, and none reaches it once it is gone.
TEST(MessageQueue, PostsWhileTheWindowIsDestroyedArriveBeforeOrAreRefused)
{
    for (int round = 0; round < 10; ++round) {
        CRecorderWnd a;
        ASSERT_TRUE(a.Make());
        const HWND h = a.m_hWnd;
        std::thread worker([h] {
            while (IsWindow(h))
                PostMessageW(h, WM_FRAME, 1, 0);
        });
        ASSERT_TRUE(PumpUntil([&] { return !a.received.empty(); }));
        ASSERT_TRUE(a.DestroyWindow());
        const std::size_t delivered = a.received.size();
        worker.join();
        EXPECT_FALSE(PostMessageW(h, WM_FRAME, 2, 0));
        PumpEvents();
        EXPECT_EQ(a.received.size(), delivered);
    }
}


// A handler that runs for longer than a turn's share of the loop.
class CSlowWnd : public CRecorderWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_FRAME && wParam >= 100) {
            QElapsedTimer spent;
            spent.start();
            while (spent.elapsed() <= 31)
                ;
        }
        return CRecorderWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(MessageQueue, LongHandlersLeaveTheRestToTheNextTurnsInOrder)
{
    CSlowWnd slow;
    ASSERT_TRUE(slow.Make());
    PumpEvents();
    for (WPARAM i = 100; i < 103; ++i)
        PostMessageW(slow.m_hWnd, WM_FRAME, i, 0);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    ASSERT_EQ(slow.received.size(), 1u) << "the turn that ran one long handler delivers no more";
    EXPECT_TRUE(kavo::win::DeliveriesPutOff());
    PumpEvents();
    ASSERT_EQ(slow.received.size(), 3u);
    for (WPARAM i = 0; i < 3; ++i)
        EXPECT_EQ(slow.received[i].second, 100 + i);
    EXPECT_FALSE(kavo::win::DeliveriesPutOff());
}

// Counts the events of registered kinds (the queue's wakes and resumes) the
// loop hands out.
class CPumpEventCount : public QObject
{
public:
    CPumpEventCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~CPumpEventCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() >= QEvent::User && e->type() <= QEvent::MaxUser)
            ++count;
        return false;
    }
};

// Thousands of messages wait behind a long handler, as a login's events wait
// behind a reload: the turn that is cut and the turn after it each hand out a
// few events of the queue, not one per waiting message, and every message
// still arrives in order.
TEST(MessageQueue, ACutTurnLeavesEveryWaitingMessageToOneResume)
{
    CSlowWnd slow;
    ASSERT_TRUE(slow.Make());
    PumpEvents();
    constexpr WPARAM kWaiting = 9000;
    PostMessageW(slow.m_hWnd, WM_FRAME, 100, 0);
    for (WPARAM i = 0; i < kWaiting; ++i)
        PostMessageW(slow.m_hWnd, WM_FRAME, i % 100, 0);
    CPumpEventCount events;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    ASSERT_EQ(slow.received.size(), 1u) << "the long handler's turn is cut";
    EXPECT_LE(events.count, 4) << "the cut turn handled a wake per waiting message";
    events.count = 0;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_LE(events.count, 4) << "the next turn handled a wake per waiting message";
    PumpEvents();
    ASSERT_EQ(slow.received.size(), kWaiting + 1);
    for (WPARAM i = 0; i < kWaiting; ++i)
        EXPECT_EQ(slow.received[i + 1].second, i % 100);
    EXPECT_FALSE(kavo::win::DeliveriesPutOff());
}

// A handler that opens a nested loop while the resume still owes messages,
// as a box opened by a login's event: the nested loop delivers them.
class CNestingWnd : public CSlowWnd
{
public:
    std::size_t seenInNestedLoop = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const LRESULT result = CSlowWnd::WindowProc(message, wParam, lParam);
        if (message == WM_FRAME && wParam == 50) {
            PumpUntil([&] { return received.size() == 6; }, 5000);
            seenInNestedLoop = received.size();
        }
        return result;
    }
};

TEST(MessageQueue, ANestedLoopDeliversWhatTheResumeOwes)
{
    CNestingWnd nesting;
    ASSERT_TRUE(nesting.Make());
    PumpEvents();
    for (WPARAM i : {100, 50, 1, 2, 3, 4})
        PostMessageW(nesting.m_hWnd, WM_FRAME, i, 0);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    ASSERT_EQ(nesting.received.size(), 1u) << "the long handler's turn is cut";
    PumpEvents();
    EXPECT_EQ(nesting.seenInNestedLoop, 6u);
    ASSERT_EQ(nesting.received.size(), 6u);
    EXPECT_EQ(nesting.received.back().second, 4u);
}

} // namespace
