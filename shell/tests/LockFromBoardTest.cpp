/*
 * Checks that LockScreenFromBoard returns true and sets the caller's flag to 1 when told the
 * unlock dialog is there. Without the dialog it returns false, leaves the flag at 0 and writes one
 * error line, which the fixture's collector counts.
 */
#include "shell/ScreenLockFilter.h"

#include "platform/testing/ErrorLines.h"

#include <gtest/gtest.h>

namespace {

class LockFromBoard : public ::testing::Test
{
protected:
    // A refused lock is the operator's to know, without a debugger too.
    kavo::test::CErrorLines m_told;
};

TEST_F(LockFromBoard, WithoutTheUnlockDialogTheKeyIsRefusedWithOneLogLine)
{
    int locked = 0;
    EXPECT_FALSE(LockScreenFromBoard(false, locked));
    EXPECT_EQ(locked, 0) << "input would be swallowed with nothing to lift the lock";
    ASSERT_EQ(m_told.Count(), 1);
    EXPECT_EQ(m_told.LinesWith("lock key refused"), 1);
}

TEST_F(LockFromBoard, WithTheUnlockDialogTheScreenLocks)
{
    int locked = 0;
    EXPECT_TRUE(LockScreenFromBoard(true, locked));
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(m_told.Count(), 0);
}

}  // namespace
