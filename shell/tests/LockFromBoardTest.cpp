#include "shell/ScreenLockFilter.h"

#include "platform/win/Process.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class LockFromBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = kavo::SetDebugSink([this](const CString& line) { lines.push_back(line); });
    }
    void TearDown() override { kavo::SetDebugSink(m_previous); }

    std::vector<CString> lines;
    kavo::DebugSink m_previous;
};

TEST_F(LockFromBoard, WithoutTheUnlockDialogTheKeyIsRefusedWithOneLogLine)
{
    int locked = 0;
    EXPECT_FALSE(LockScreenFromBoard(false, locked));
    EXPECT_EQ(locked, 0) << "input would be swallowed with nothing to lift the lock";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].Find(L"lock key refused"), -1);
}

TEST_F(LockFromBoard, WithTheUnlockDialogTheScreenLocks)
{
    int locked = 0;
    EXPECT_TRUE(LockScreenFromBoard(true, locked));
    EXPECT_EQ(locked, 1);
    EXPECT_TRUE(lines.empty());
}

}  // namespace
