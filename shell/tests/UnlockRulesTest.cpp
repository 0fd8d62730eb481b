/*
 * Feeds password entries to one CUnlockCheck and compares the outcome, message and wait of each
 * reply. The fixture keeps the account, the delay and the check as members, and Enter passes them
 * on together with the present tick. A running wait and a first entry still to be confirmed
 * therefore carry over from one Enter to the next, so the order of calls matters. Tests move the
 * clock to end a wait and call Leave to drop a half-made password.
 */
#include "shell/QuitRules.h"
#include "shell/UnlockRules.h"

#include "platform/win/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class UnlockCheckTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Time moves only through Advance, so a wait can be tested to the millisecond.
        kavo::CClock::Freeze();
        // The account points at the fixture's strings: a test may change them after SetUp, and a
        // password the check stores shows up in m_unlock.
        m_account.loginPassword = &m_login;
        m_account.unlockPassword = &m_unlock;
        m_account.userType = 1;
    }
    void TearDown() override { kavo::CClock::Unfreeze(); }

    tagUnlockReply Enter(int mode, const CString& entry)
    {
        return m_check.Check(mode, entry, m_account, m_delay, GetTickCount());
    }

    CString m_login = L"operator";
    CString m_unlock;
    tagUnlockAccount m_account;
    CUnlockDelay m_delay;
    CUnlockCheck m_check;
};

TEST_F(UnlockCheckTest, LoginPasswordUnlocksExactlyAndCaseSensitively)
{
    EXPECT_EQ(Enter(0, L"operator").outcome, UNLOCK_CLOSE_OK);
    const tagUnlockReply wrong = Enter(0, L"Operator");
    EXPECT_EQ(wrong.outcome, UNLOCK_STAY);
    EXPECT_EQ(wrong.messageKey, CString(CUnlockCheck::kWait));
}

TEST_F(UnlockCheckTest, EmptyLoginPasswordIsUnlockedByAnEmptyEntry)
{
    m_login.Empty();
    EXPECT_EQ(Enter(0, L"").outcome, UNLOCK_CLOSE_OK);
}

TEST_F(UnlockCheckTest, WrongEntriesWaitOneSecondDoublingToThirtyOnTheLayerClock)
{
    // After 16 the doubling would give 32, which is cut to 30; the second 30 shows that it stays
    // there.
    const std::vector<int> waits = {1, 2, 4, 8, 16, 30, 30};
    for (const int seconds : waits) {
        const tagUnlockReply reply = Enter(0, L"guess");
        EXPECT_EQ(reply.waitSeconds, seconds);
        // While the wait runs even the right password is not checked.
        kavo::CClock::Advance(static_cast<ULONGLONG>(seconds) * 1000 - 1);
        const tagUnlockReply early = Enter(0, L"operator");
        EXPECT_EQ(early.outcome, UNLOCK_STAY);
        // With 1 ms left the reply still says one second, so the rest is rounded up. This early
        // entry does not count as a wrong one: the next wait follows the list.
        EXPECT_EQ(early.waitSeconds, 1);
        kavo::CClock::Advance(1);
    }
    EXPECT_EQ(Enter(0, L"operator").outcome, UNLOCK_CLOSE_OK);
    EXPECT_EQ(Enter(0, L"guess").waitSeconds, 1) << "a success starts the waits again";
}

TEST_F(UnlockCheckTest, UnlockPasswordOpensModeOne)
{
    m_unlock = L"super";
    EXPECT_EQ(Enter(1, L"operator").outcome, UNLOCK_STAY);
    // The wrong entry above started a one-second wait, during which the right password would be
    // refused too.
    kavo::CClock::Advance(1000);
    EXPECT_EQ(Enter(1, L"super").outcome, UNLOCK_CLOSE_OK);
}

TEST_F(UnlockCheckTest, AdministratorSetsTheFirstUnlockPasswordWithTwoEqualEntries)
{
    m_account.userType = 0;
    EXPECT_EQ(Enter(1, L"").messageKey, CString(CUnlockCheck::kEmpty));
    EXPECT_FALSE(m_check.IsConfirming());
    EXPECT_EQ(Enter(1, L"first").messageKey, CString(CUnlockCheck::kConfirm));
    const tagUnlockReply differs = Enter(1, L"other");
    EXPECT_EQ(differs.outcome, UNLOCK_STAY);
    EXPECT_EQ(differs.messageKey, CString(CUnlockCheck::kWrong));
    EXPECT_TRUE(m_check.IsConfirming()) << "the first entry stays after a different second one";
    // Accepted with the clock unmoved, so the differing entry started no wait.
    EXPECT_EQ(Enter(1, L"first").outcome, UNLOCK_CLOSE_OK);
    EXPECT_EQ(m_unlock, L"first");
    EXPECT_FALSE(m_check.IsConfirming());
}

TEST_F(UnlockCheckTest, LeavingHalfWayDiscardsTheFirstEntry)
{
    m_account.userType = 0;
    Enter(1, L"first");
    m_check.Leave();
    // Had the first entry survived Leave, this equal one would have confirmed it and set the
    // password.
    EXPECT_EQ(Enter(1, L"first").messageKey, CString(CUnlockCheck::kConfirm));
    EXPECT_TRUE(m_unlock.IsEmpty());
}

TEST_F(UnlockCheckTest, WhoMaySetTheFirstUnlockPassword)
{
    tagUserRights ordinary;
    SetDefaultRights(ordinary);
    tagUserRights userManager = ordinary;
    userManager.bytes[RIGHT_USER] = 1;
    tagUserRights everything;
    GrantAllRights(everything);
    const struct
    {
        const char* name;
        int userType;
        const tagUserRights* rights;
        bool allowed;
    } cases[] = {
        {"OrdinaryUser", 1, &ordinary, false},
        {"UserManager", 1, &userManager, false},
        {"UserGrantedEveryRight", 1, &everything, true},
        {"TypeZeroUser", 0, &ordinary, true},
    };
    for (const auto& c : cases) {
        // The cases share one fixture: a password set by an allowed case would leave the next with
        // no first password to set.
        m_unlock.Empty();
        m_check.Leave();
        m_account.userType = c.userType;
        m_account.rights = c.rights;
        // An allowed user needs both rounds, one to enter and one to confirm; a refused user gets
        // the same refusal twice.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const tagUnlockReply reply = Enter(1, L"first");
            if (!c.allowed) {
                EXPECT_EQ(reply.outcome, UNLOCK_STAY) << c.name;
                EXPECT_EQ(reply.messageKey, CString(CUnlockCheck::kFirstRefused)) << c.name;
            }
        }
        EXPECT_EQ(m_unlock, CString(c.allowed ? L"first" : L"")) << c.name;
    }
}

} // namespace
