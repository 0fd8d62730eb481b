/*
 * Fills the two queues of CAppQueues to show their different limits: a burst of 20000 log lines is
 * kept whole and in order, while board frames are refused once kMaxBoardFrames are waiting.
 */
#include "core/context/AppQueues.h"

#include <gtest/gtest.h>

#include <string>

TEST(AppQueues, LogQueueKeepsEveryLineOfABurstInOrder)
{
    CAppQueues queues;
    constexpr std::size_t kBurst = 20000;
    for (std::size_t i = 0; i < kBurst; ++i)
        queues.AppendLogLine(CString(std::to_wstring(i).c_str()));
    EXPECT_EQ(queues.LogLineCount(), kBurst);
    EXPECT_EQ(queues.TakeLogLines(1)[0], L"0");
    // Asks for 20000 lines when 19999 are left.
    EXPECT_EQ(queues.TakeLogLines(kBurst).back(), CString(std::to_wstring(kBurst - 1).c_str()));
}

TEST(AppQueues, BoardFramesStopAtTheBound)
{
    CAppQueues queues;
    const BYTE frame[] = {0xA8, 1, 5, 0, 0};
    for (std::size_t i = 0; i < CAppQueues::kMaxBoardFrames; ++i)
        ASSERT_TRUE(queues.AppendBoardFrame(frame, sizeof(frame)));
    EXPECT_FALSE(queues.AppendBoardFrame(frame, sizeof(frame)));
    EXPECT_EQ(queues.TakeBoardFrames().size(), CAppQueues::kMaxBoardFrames);
    EXPECT_EQ(queues.BoardFrameCount(), 0U);
}
