// The slice queue's turns when a slice opens a nested loop: a box shown from
// a slice runs the message loop inside that slice while other jobs wait.

#include "core/context/SliceQueue.h"
#include "core/events/RoutingMessages.h"
#include "platform/testing/Pump.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/UiHook.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kavo::test;

namespace {

// The operator looks at the box while the loop inside it runs a while.
class LingeringResponder : public kavo::CRecordingResponder
{
public:
    int ShowMessageBox(const kavo::CMessageBoxRequest& request) override
    {
        if (whileShown)
            whileShown();
        return kavo::CRecordingResponder::ShowMessageBox(request);
    }

    std::function<void()> whileShown;
};

class SliceQueueNesting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
        ASSERT_TRUE(m_queue.CreateHidden(&m_host));
    }

    void TearDown() override
    {
        m_queue.DropAll();
        m_queue.DestroyWindow();
        m_host.DestroyWindow();
    }

    // A job of slices, each writing its name; done after the count given.
    CSliceQueue::Job Job(const std::string& name, int slices, std::function<void(int)> inSlice = {})
    {
        return [this, name, slices, inSlice, run = 0](CSliceBudget&) mutable {
            ++run;
            m_log.push_back(name + std::to_string(run));
            if (inSlice)
                inSlice(run);
            return run == slices;
        };
    }

    bool SliceMessageWaits()
    {
        MSG msg{};
        return PeekMessage(&msg, m_queue.GetSafeHwnd(), WM_KAVO_RUN_SLICE, WM_KAVO_RUN_SLICE, PM_NOREMOVE) != FALSE;
    }

    CWnd m_host;
    CSliceQueue m_queue;
    std::vector<std::string> m_log;
};

} // namespace

TEST_F(SliceQueueNesting, ABoxOpenedByASliceLeavesTheQueueQuietUntilItCloses)
{
    LingeringResponder user;
    kavo::CScopedUiResponder scope(user);
    bool quietInTheBox = false;
    user.whileShown = [&] {
        // A refill asked for while the box is up, as an organisation change would.
        m_queue.Add(Job("c", 1));
        for (int round = 0; round < 5; ++round)
            PumpEvents();
        quietInTheBox = !SliceMessageWaits();
    };
    m_queue.Add(Job("a", 3, [this](int run) {
        if (run == 2)
            MessageBox(m_host.GetSafeHwnd(), L"Disk full", L"System Prompt", MB_OK);
    }));
    m_queue.Add(Job("b", 1));

    ASSERT_TRUE(PumpUntil([this] { return m_queue.IsEmpty(); }));
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_TRUE(quietInTheBox) << "the queue posted itself again and again in the box's loop";
    EXPECT_EQ(m_log, (std::vector<std::string>{"a1", "a2", "a3", "b1", "c1"}))
        << "no slice ran inside another; the queue went on in order once the box closed";
    EXPECT_FALSE(SliceMessageWaits());
}

// A job whose slice is under way cannot run within itself: its finish asked
// from the slice of another job run within it says no, and its rest runs at
// once when its own slice returns.
TEST_F(SliceQueueNesting, AFinishOfAJobWhoseSliceIsUnderWayRunsItsRestWhenTheSliceReturns)
{
    unsigned a = 0;
    unsigned b = 0;
    bool finishedWithin = true;
    a = m_queue.Add(Job("a", 3, [&](int run) {
        if (run == 2) {
            EXPECT_TRUE(m_queue.Finish(b));
        }
    }));
    b = m_queue.Add(Job("b", 2, [&](int run) {
        if (run == 1)
            finishedWithin = m_queue.Finish(a);
    }));
    ASSERT_TRUE(PumpUntil([this] { return m_queue.IsEmpty(); }));
    EXPECT_FALSE(finishedWithin);
    EXPECT_EQ(m_log, (std::vector<std::string>{"a1", "a2", "b1", "b2", "a3"}));
}
