/*
 * Checks how a tree of user rights, addressed by item index, spreads a click to ancestors and
 * descendants, and how it is saved as bytes. The fixture loads the default rights afresh for each
 * test, so no clicks carry over. Tests then click or toggle and read the marks back singly or as a
 * total.
 */
#include "shell/RightsEditModel.h"

#include <gtest/gtest.h>

namespace {

class RightsEditModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tagUserRights rights{};
        SetDefaultRights(rights);
        m_model.Load(rights);
    }
    int CheckedCount() const
    {
        int count = 0;
        for (int i = 0; i < CRightsEditModel::kItemCount; ++i)
            count += m_model.IsChecked(i) ? 1 : 0;
        return count;
    }

    CRightsEditModel m_model;
};

// Indexes into the model's items: 15 sits under 14, 14 under 10 and 10 under 0.
constexpr int kMainMonitor = 0;
constexpr int kAlarmWindow = 10;
constexpr int kAlarmConfig = 14;
constexpr int kAlarmTask = 15;

} // namespace

TEST_F(RightsEditModelTest, CheckingAnItemChecksItsAncestors)
{
    EXPECT_TRUE(m_model.Click(kAlarmTask));
    EXPECT_TRUE(m_model.IsChecked(kAlarmTask));
    EXPECT_TRUE(m_model.IsChecked(kAlarmConfig));
    EXPECT_TRUE(m_model.IsChecked(kAlarmWindow));
    EXPECT_TRUE(m_model.IsChecked(kMainMonitor));
    EXPECT_FALSE(m_model.IsChecked(16)) << "a sibling is left alone";
}

TEST_F(RightsEditModelTest, ClearingAGroupClearsEverythingBelowIt)
{
    m_model.Click(kAlarmWindow);
    EXPECT_EQ(CheckedCount(), 2 + 10) << "the group and its nine items";
    // The second click clears items 10 to 19 but must not climb to the root.
    m_model.Click(kAlarmWindow);
    for (int i = kAlarmWindow; i <= 19; ++i)
        EXPECT_FALSE(m_model.IsChecked(i)) << i;
    EXPECT_TRUE(m_model.IsChecked(kMainMonitor));
}

TEST_F(RightsEditModelTest, RootDoesNotToggle)
{
    EXPECT_FALSE(m_model.Click(kMainMonitor));
    EXPECT_TRUE(m_model.IsChecked(kMainMonitor));
}

TEST_F(RightsEditModelTest, SelectAllTwice)
{
    EXPECT_STREQ(m_model.ToggleSelectAll(), L"NotSelectAll");
    EXPECT_EQ(CheckedCount(), CRightsEditModel::kItemCount);
    // Clearing stops at the root, hence a count of 1, not 0.
    EXPECT_STREQ(m_model.ToggleSelectAll(), L"SelectAll");
    EXPECT_EQ(CheckedCount(), 1);
    EXPECT_TRUE(m_model.IsChecked(kMainMonitor));
}

TEST_F(RightsEditModelTest, SaveKeepsByteTwentySevenClear)
{
    // With everything selected, a 0 in byte 27 can't merely mean an unticked item.
    m_model.ToggleSelectAll();
    const tagUserRights saved = m_model.Save();
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(saved.bytes[i], 1) << i;
    EXPECT_EQ(saved.bytes[27], 0);
}
