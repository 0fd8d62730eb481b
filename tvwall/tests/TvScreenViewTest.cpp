/*
 * Checks the decisions around showing and sending the channels of one TV-wall screen. A view maps
 * window numbers to channel lists; it is turned into a VMS-operate text for sending and recovered
 * from a parsed message. Other tests settle whether an incoming message concerns the selected
 * screen, whether an edited view differs from the sent one and whether sending is allowed at all.
 */
#include "tvwall/TvScreenView.h"

#include "tvwall/TNLVMSOperate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Varies the id and the device and keeps the rest constant, so two channels built from the same
// arguments compare equal.
tagTvScreenChannel Channel(int id, const char* device = "7")
{
    tagTvScreenChannel channel;
    channel.id = id;
    channel.timeSpan = 20;
    std::strcpy(channel.deviceId, device);
    channel.no = 1;
    return channel;
}

// An incoming message, described by its layout and flagged screens, with its sender and whether it
// applies to the selected screen.
struct tagAnswerCase
{
    const char* name;
    int windowNum;
    std::vector<int> flagged;
    int sender;
    bool applied;
};

class ScreenAnswer : public ::testing::TestWithParam<tagAnswerCase>
{
};

TEST_P(ScreenAnswer, OnlyTheFirstFlaggedScreenOfTheSelectedServerCounts)
{
    const tagAnswerCase& c = GetParam();
    CTNLVMSOperate message;
    message.SetWindowNum(c.windowNum);
    for (int index : c.flagged)
        message.SetScreenFlag(index, true);
    // Fixed for all cases: the server 9001 and its screen 2. The cases vary the message around it.
    const tagSelectedTvScreen selected{9001, 2};
    EXPECT_EQ(IsAnswerForScreen(message, c.sender, selected), c.applied);
}

// With screens 1 and 2 flagged the first is 1, so the message is not for screen 2; with 2 and 5 it
// is. A window number of 6 is no layout and rules the message out even when server and screen
// match.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenAnswer,
    ::testing::Values(tagAnswerCase{"SelectedScreen", 4, {2}, 9001, true},
                      tagAnswerCase{"OtherServer", 4, {2}, 9002, false},
                      tagAnswerCase{"SelectedFlaggedLater", 4, {1, 2}, 9001, false},
                      tagAnswerCase{"SelectedFlaggedFirst", 4, {2, 5}, 9001, true},
                      tagAnswerCase{"NotALayout", 6, {2}, 9001, false},
                      tagAnswerCase{"NothingFlagged", 1, {}, 9001, false}),
    [](const ::testing::TestParamInfo<tagAnswerCase>& info) { return std::string(info.param.name); });

TEST(ScreenView, ASentViewComesBackFromTheMessageText)
{
    // Two windows of the four are filled. The other two must not come back as empty entries, or
    // the comparison at the end would fail.
    TvScreenView working;
    working[1] = {Channel(101), Channel(102, "8")};
    working[3] = {Channel(201)};
    const std::string text = BuildScreenOperate(working, 4, 2);
    // An empty text is how a failed build is reported, so it has to be ruled out before parsing.
    ASSERT_FALSE(text.empty());
    CTNLVMSOperate back;
    ASSERT_TRUE(back.Parse(text.c_str()));
    EXPECT_EQ(back.SendType, VMS_SEND_REPLACE);
    EXPECT_EQ(back.WindowNum, 4);
    EXPECT_TRUE(back.IsScreenFlagged(2));
    EXPECT_EQ(ScreenViewOf(back), working);
}

TEST(ScreenView, ChangesThatShouldBeAskedAbout)
{
    TvScreenView sent;
    sent[1] = {Channel(101), Channel(102)};
    // Each row is compared with the view sent above, which had a layout of one window. The order
    // of channels matters, and so does the layout even with equal channels. An empty window that
    // was not sent before is no change, while a filled one is.
    const struct
    {
        const char* name;
        TvScreenView working;
        int windowCount;
        bool changed;
    } cases[] = {
        {"same", sent, 1, false},
        {"other layout", sent, 4, true},
        {"order", {{1, {Channel(102), Channel(101)}}}, 1, true},
        {"fewer", {{1, {Channel(101)}}}, 1, true},
        {"new empty window", {{2, {}}}, 1, false},
        {"new filled window", {{2, {Channel(5)}}}, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenViewChanged(c.working, sent, c.windowCount, 1), c.changed) << c.name;
}

TEST(ScreenView, EachOfTheFiveGatesStopsTheSend)
{
    // Must list a value for each gate: a gate added to the struct without one here would be false,
    // and the first check would fail.
    const tagScreenSendGates open{true, true, true, true, true};
    EXPECT_TRUE(MaySendScreen(open));
    // Pointers to members let one loop close each gate in turn.
    bool tagScreenSendGates::*gates[] = {&tagScreenSendGates::serverFound, &tagScreenSendGates::serverOnline,
                                         &tagScreenSendGates::serverListed, &tagScreenSendGates::outputRight,
                                         &tagScreenSendGates::inLiveWall};
    for (auto gate : gates) {
        // A fresh copy each round, so exactly one gate is closed and the refusal can come from
        // that gate alone.
        tagScreenSendGates closed = open;
        closed.*gate = false;
        EXPECT_FALSE(MaySendScreen(closed));
    }
}

} // namespace
