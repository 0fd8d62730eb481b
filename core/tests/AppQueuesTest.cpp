#include "core/context/AppQueues.h"

#include <gtest/gtest.h>

#include <string>

TEST(AppQueues, LogQueueKeepsTheNewestLinesAndCountsTheDropped)
{
    CAppQueues queues;
    for (std::size_t i = 0; i < CAppQueues::kMaxLogLines + 3; ++i)
        queues.AppendLogLine(CString(std::to_wstring(i).c_str()));
    EXPECT_EQ(queues.LogLineCount(), CAppQueues::kMaxLogLines);
    EXPECT_EQ(queues.TakeDroppedLogLines(), 3U);
    EXPECT_EQ(queues.TakeDroppedLogLines(), 0U);
    EXPECT_EQ(queues.TakeLogLines(1)[0], L"3");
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
