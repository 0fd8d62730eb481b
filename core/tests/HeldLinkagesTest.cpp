// The alarm wall linkages the request door holds while the user's grants are
// in doubt: the oldest goes once the bound is passed, and an alarm's release
// drops only what that alarm held on that server.

#include "core/context/HeldLinkages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace {

CHeldLinkages::tagHeld Held(int server, const std::string& alarmId)
{
    return CHeldLinkages::tagHeld{server, alarmId, alarmId};
}

std::vector<std::string> AlarmIds(const std::vector<CHeldLinkages::tagHeld>& held)
{
    std::vector<std::string> ids;
    for (const CHeldLinkages::tagHeld& one : held)
        ids.push_back(std::to_string(one.server).append(":").append(one.alarmId));
    return ids;
}

TEST(HeldLinkages, PastTheBoundTheOldestIsLetGo)
{
    CHeldLinkages linkages;
    for (std::size_t i = 0; i < CHeldLinkages::kBound; ++i)
        EXPECT_FALSE(linkages.Hold(Held(9001, std::string("a").append(std::to_string(i)))));
    const std::optional<CHeldLinkages::tagHeld> dropped = linkages.Hold(Held(9001, "last"));
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->alarmId, "a0");
    const std::vector<CHeldLinkages::tagHeld> held = linkages.TakeAll();
    ASSERT_EQ(held.size(), CHeldLinkages::kBound);
    EXPECT_EQ(held.front().alarmId, "a1");
    EXPECT_EQ(held.back().alarmId, "last");
    EXPECT_TRUE(linkages.TakeAll().empty());
}

TEST(HeldLinkages, AReleaseDropsOnlyWhatItsAlarmHeldOnThatServer)
{
    CHeldLinkages linkages;
    linkages.Hold(Held(9001, "op|3|1|t"));
    linkages.Hold(Held(9001, "op|3|2|t"));
    linkages.Hold(Held(9002, "op|3|1|t"));
    linkages.Released(9001, "op|3|1|t");
    EXPECT_EQ(AlarmIds(linkages.TakeAll()), (std::vector<std::string>{"9001:op|3|2|t", "9002:op|3|1|t"}));
}

} // namespace
