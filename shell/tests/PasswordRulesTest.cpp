/*
 * Checks the rules behind the password dialog without a window or a platform. Tables of cases
 * cover how a module result is mapped into request 408, which step a set of entries leads to, and
 * when the dialog deals with the unlock password. The last test plays sequences of OKs and answers
 * through CPendingPassword, then hands the resulting login password to CUnlockCheck, so that what
 * an answer stored is also what opens the lock.
 */
#include "shell/PasswordRules.h"
#include "shell/UnlockRules.h"

#include "platform/dorvan/LogicCodes.h"
#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace {

struct MapCase
{
    int result;
    uint32_t expected;
};

// Names the case for the test runner, where a minus sign is not allowed: -9 becomes ResultMinus9.
// Two rows with the same result would get the same name.
void PrintTo(const MapCase& c, std::ostream* os)
{
    *os << "Result" << (c.result < 0 ? "Minus" : "") << (c.result < 0 ? -c.result : c.result);
}

// The refusals -9, -5 and -6 get codes of their own; the other rows pass unchanged, so -1 arrives
// as 0xFFFFFFFF and 3 as 3.
const MapCase kMapCases[] = {
    {0, 0}, {-9, 0x81000014u}, {-5, 0x81000004u}, {-6, 0x81000004u}, {-1, static_cast<uint32_t>(-1)}, {3, 3},
};

class ModifyPasswordRequest : public testing::TestWithParam<MapCase>
{
};

TEST_P(ModifyPasswordRequest, CarriesTheMappedResultAndBothPasswords)
{
    const MapCase& c = GetParam();
    const tagLogicMsg request = MakeModifyPasswordRequest(MapModifyPasswordResult(c.result), L"old", L"new");
    EXPECT_EQ(request.code, DORVAN_MODIFY_PASSWORD);
    EXPECT_EQ(static_cast<uint32_t>(request.arg1), c.expected);
    EXPECT_EQ(request.GetText(PasswordField::kOld, PasswordField::kOldWidth), "old");
    EXPECT_EQ(request.GetText(PasswordField::kNew, PasswordField::kNewWidth), "new");
}

INSTANTIATE_TEST_SUITE_P(Table, ModifyPasswordRequest, testing::ValuesIn(kMapCases), kavo::test::PrintedName());

struct CheckCase
{
    const char* name;
    tagPasswordEntries entries;
    bool unlockMode;
    PasswordStep expected;
};

void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

// The current password is cur in each row. The same entries can end differently by mode: cur with
// two empty entries gives PASSWORD_SEND_LOGIN for the login password and PASSWORD_NEW_EMPTY for
// the unlock password.
const CheckCase kCheckCases[] = {
    {"OldWrong", {L"x", L"n", L"n"}, false, PASSWORD_OLD_WRONG},
    {"NewEntriesDiffer", {L"cur", L"n", L"m"}, false, PASSWORD_NEW_MISMATCH},
    {"EmptyLoginPasswordAccepted", {L"cur", L"", L""}, false, PASSWORD_SEND_LOGIN},
    {"EmptyUnlockPasswordRefused", {L"cur", L"", L""}, true, PASSWORD_NEW_EMPTY},
    {"UnlockChangedAtOnce", {L"cur", L"n", L"n"}, true, PASSWORD_SET_UNLOCK},
    {"LoginChangeSends", {L"cur", L"n", L"n"}, false, PASSWORD_SEND_LOGIN},
};

class PasswordCheck : public testing::TestWithParam<CheckCase>
{
};

TEST_P(PasswordCheck, StopsAtTheFirstFailedCheck)
{
    const CheckCase& c = GetParam();
    EXPECT_EQ(CheckPasswordChange(c.entries, L"cur", c.unlockMode), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PasswordCheck, testing::ValuesIn(kCheckCases), kavo::test::PrintedName());

TEST(PasswordMode, UnlockPasswordOnlyForAllRightsUsersOfType1)
{
    EXPECT_TRUE(IsUnlockPasswordMode(1, 1));
    EXPECT_FALSE(IsUnlockPasswordMode(1, 0));
    EXPECT_FALSE(IsUnlockPasswordMode(0, 1));
}

// A step of a login-password change: an OK that sends new, or an answer.
struct ChangeStep
{
    // Selects which of the other fields counts: newPassword is read only for an OK, result only
    // for an answer.
    bool ok;
    const wchar_t* newPassword;
    int result;
};

// A refusal does not drop the kept password: in RefusedThenAccepted the -1 leaves login at old,
// and the following 0 still stores new1. With new1 and then new2 kept, two acceptances end at
// new2. An acceptance with nothing kept leaves old in place instead of blanking it.
TEST(PendingPassword, AnswersStoreTheKeptPasswordAndTheLockOpensWithIt)
{
    const struct
    {
        const char* name;
        std::vector<ChangeStep> steps;
        const wchar_t* login;
    } cases[] = {
        {"OneAcceptedChange", {{true, L"new1", 0}, {false, nullptr, 0}}, L"new1"},
        {"DoubleOkBothAccepted", {{true, L"new1", 0}, {true, L"new1", 0}, {false, nullptr, 0}, {false, nullptr, 0}},
         L"new1"},
        {"RefusedThenAccepted", {{true, L"new1", 0}, {true, L"new1", 0}, {false, nullptr, -1}, {false, nullptr, 0}},
         L"new1"},
        {"AcceptedThenRefused", {{true, L"new1", 0}, {true, L"new1", 0}, {false, nullptr, 0}, {false, nullptr, -1}},
         L"new1"},
        {"SecondOkReplacesTheFirst",
         {{true, L"new1", 0}, {true, L"new2", 0}, {false, nullptr, 0}, {false, nullptr, 0}},
         L"new2"},
        {"OnlyRefused", {{true, L"new1", 0}, {false, nullptr, 5}}, L"old"},
        {"AnswerNobodyWaitsFor", {{true, L"new1", 0}, {false, nullptr, 0}, {false, nullptr, 0}}, L"new1"},
        {"AnswerWithoutAnyChange", {{false, nullptr, 0}}, L"old"},
        {"EmptyNewPasswordIsAccepted", {{true, L"", 0}, {false, nullptr, 0}}, L""},
    };
    for (const auto& c : cases) {
        CPendingPassword pending;
        CString login = L"old";
        for (const ChangeStep& step : c.steps) {
            if (step.ok)
                pending.Keep(step.newPassword);
            else
                pending.OnAnswer(step.result, login);
        }
        EXPECT_EQ(login, CString(c.login)) << c.name;
        EXPECT_FALSE(pending.IsWaiting()) << c.name;

        CUnlockCheck check;
        CUnlockDelay delay;
        CString unlock;
        // The account points at login itself, so the check compares with whatever the answers left
        // there.
        tagUnlockAccount account{&login, &unlock, 1};
        EXPECT_EQ(check.Check(0, c.login, account, delay, 0).outcome, UNLOCK_CLOSE_OK) << c.name;
        // Where the accepted password is itself empty, an empty entry is the right one and does
        // open the lock, so that case is left out.
        if (CString(c.login) != L"") {
            EXPECT_EQ(check.Check(0, L"", account, delay, 0).outcome, UNLOCK_STAY)
                << c.name << ": an empty entry does not open the lock";
        }
    }
}

} // namespace
