/*
 * Checks the rules behind the update dialog without a window: the step a result leads to, the
 * percentage of a progress event and the step after a refused start. A step holds the new state
 * and the keys of the button text and log line, where a null key means there is no new text.
 */
#include "shell/SoftUpdataRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct tagResultCase
{
    const char* name;
    int result;
    int subCode;
    int state;
    const wchar_t* button;
    const wchar_t* log;
};

const tagResultCase kResults[] = {
    {"Downloaded", 0, 1, UPDATA_DOWNLOADED, L"OK", L"download success"},
    {"UserStop", 0, 0, UPDATA_CANCELLED, L"Promote", L"User cancel"},
    {"OtherSubCodeChangesNothing", 0, 7, UPDATA_DOWNLOADING, nullptr, nullptr},
    {"NothingToUpdate", kUpdataNothingToUpdate, 0, UPDATA_NOTHING, L"OK", L"No test can Promote"},
    {"Failure", 5, 0, UPDATA_FAILED, L"Promote", L"download fail"},
};

class UpdataResult : public ::testing::TestWithParam<tagResultCase>
{};

TEST_P(UpdataResult, GivesStateButtonAndLogLine)
{
    const tagResultCase& c = GetParam();
    // The state before the event is passed in, so an unknown sub code can give the same state
    // back.
    const tagUpdataStep step = UpdataStepForResult(UPDATA_DOWNLOADING, c.result, c.subCode);
    EXPECT_EQ(step.state, c.state);
    // A std::wstring cannot be built from a null pointer, so a null key is compared as an empty
    // text.
    EXPECT_EQ(step.buttonKey ? std::wstring(step.buttonKey) : L"", c.button ? std::wstring(c.button) : L"");
    EXPECT_EQ(step.logKey ? std::wstring(step.logKey) : L"", c.log ? std::wstring(c.log) : L"");
}

INSTANTIATE_TEST_SUITE_P(Events, UpdataResult, ::testing::ValuesIn(kResults),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(UpdataProgress, TruncatedPercentAndNoneWithoutTotal)
{
    // 37 of 200 is 18.5 percent, cut and not rounded. A total of 0 gives no value, which differs
    // from 0 percent.
    EXPECT_EQ(UpdataProgress(37, 200), std::optional<int>(18));
    EXPECT_EQ(UpdataProgress(3, 3), std::optional<int>(100));
    EXPECT_EQ(UpdataProgress(5, 0), std::nullopt);
}

TEST(UpdataRefusedStart, OffersANewTryInsteadOfWaiting)
{
    const tagUpdataStep step = UpdataStepForRefusedStart();
    EXPECT_EQ(step.state, UPDATA_FAILED);
    EXPECT_EQ(std::wstring(step.buttonKey), L"Promote");
}
