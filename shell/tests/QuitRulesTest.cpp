/*
 * Checks the rules for the buttons of the quit box and for quitting from the unlock dialog. A
 * table of cases feeds one parameterised test: Rights turns two flags of a row into a rights
 * record, QuitButtonStates derives five button states from it, and each is compared with the row.
 * A separate test covers MayQuitFromUnlock.
 */
#include "shell/QuitRules.h"

#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct QuitCase
{
    const char* name;
    int allRights;
    int userType;
    bool userRight;
    bool exitRight;
    tagQuitButtons expected;
};

// gtest finds this function through the type's namespace, so it must stay beside QuitCase.
void PrintTo(const QuitCase& c, std::ostream* os)
{
    *os << c.name;
}

// Starts from the default record, so only the two rights under test vary.
tagUserRights Rights(bool user, bool exit)
{
    tagUserRights rights{};
    SetDefaultRights(rights);
    rights.bytes[RIGHT_USER] = user ? 1 : 0;
    rights.bytes[RIGHT_EXIT] = exit ? 1 : 0;
    return rights;
}

// showEnter, showLeave, enableLeave, enableChange, enableQuit
const QuitCase kQuitCases[] = {
    {"AdministratorLeaveShownButDisabled", 1, 0, false, false, {false, true, false, true, true}},
    {"SuperUserOfType1MayLeave", 1, 1, false, false, {false, true, true, true, true}},
    {"DefaultRecordDisablesChangeAndQuit", 0, 1, false, false, {true, false, false, false, false}},
    {"UserRightOnlyEnablesChange", 0, 1, true, false, {true, false, false, true, false}},
    {"ExitRightOnlyEnablesQuit", 0, 1, false, true, {true, false, false, false, true}},
    {"BothRights", 0, 1, true, true, {true, false, false, true, true}},
};

class QuitButtons : public testing::TestWithParam<QuitCase>
{
};

TEST_P(QuitButtons, FollowTheRightsState)
{
    const QuitCase& c = GetParam();
    const tagQuitButtons b = QuitButtonStates(c.allRights, c.userType, Rights(c.userRight, c.exitRight));
    EXPECT_EQ(b.showEnterSuper, c.expected.showEnterSuper);
    EXPECT_EQ(b.showLeaveSuper, c.expected.showLeaveSuper);
    EXPECT_EQ(b.enableLeaveSuper, c.expected.enableLeaveSuper);
    EXPECT_EQ(b.enableChange, c.expected.enableChange);
    EXPECT_EQ(b.enableQuit, c.expected.enableQuit);
    // Exactly one of the two may be visible, or they would overlap or leave a gap.
    EXPECT_NE(b.showEnterSuper, b.showLeaveSuper) << "both super-user buttons share one place";
}

INSTANTIATE_TEST_SUITE_P(Table, QuitButtons, testing::ValuesIn(kQuitCases), kavo::test::PrintedName());

TEST(QuitFromUnlock, NeedsTheExitRightOrAllRightsAndNoOpenQuestion)
{
    EXPECT_FALSE(MayQuitFromUnlock(0, Rights(true, false), 0));
    EXPECT_TRUE(MayQuitFromUnlock(0, Rights(false, true), 0));
    EXPECT_TRUE(MayQuitFromUnlock(1, Rights(false, false), 0));
    // One open question blocks quitting even with all rights.
    EXPECT_FALSE(MayQuitFromUnlock(1, Rights(true, true), 1));
}

} // namespace
