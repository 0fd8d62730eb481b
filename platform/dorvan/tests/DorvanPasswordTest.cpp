/*
 * Sends password-change requests with three different results, expects a single answer to each
 * that repeats code and arg1, then searches the captured log lines.
 */
#include "platform/dorvan/tests/DorvanFixture.h"

using DorvanPassword = DorvanFixture;

TEST_F(DorvanPassword, AnswersRequest408WithTheClientsResultAndLogsNoPassword)
{
    for (const int32_t result : {0, -3, static_cast<int32_t>(0x81000014u)}) {
        tagLogicMsg request = MakeLogicMsg(DORVAN_MODIFY_PASSWORD);
        request.arg1 = result;
        request.SetText(48, 256, "old-secret");
        request.SetText(304, 256, "new-secret");
        const std::vector<tagLogicMsg> events = Ask(request);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].code, DORVAN_MODIFY_PASSWORD);
        EXPECT_EQ(events[0].arg1, result);
    }
    // Both test passwords contain "secret", so one search covers the old and the new.
    for (const std::string& line : Lines())
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}
