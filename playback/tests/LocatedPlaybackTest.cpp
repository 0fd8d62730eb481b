/*
 * Tests playback that is started from elsewhere, by an alarm or by a list of linked resources.
 * Locating selects a tree item and sends a record search for the two minutes before the alarm, and
 * the answers to that search lead to playing. With a list, each play result of the dialog's pane
 * takes the next resource, until an empty list clears the linked flag. The tests read this from
 * the calls recorded by the view and from the requests posted. Two shorter tests cover the slice
 * button and the shared sound.
 */
#include "organisation/model/OrganizationDirectory.h"
#include "playback/LinkedResources.h"
#include "playback/tests/PlaybackQueryFixture.h"
#include "playback/tests/PlaybackRightsApp.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace playbacktest;

namespace {

// Which search a linked resource starts, from the device's type and rights.
struct LinkedCase
{
    const char* name;
    const char* type;
    bool hasDevice;
    bool hasChannel;
    int deviceRight;
    int channelRight;
    int channelNumber;
    bool located;
    const char* key;
    int kind;
};

// An IPC is located by its device id with kind 1 and needs the device right alone. A DVR is
// located by its channel id, 57 here, with kind 0, and needs both rights and a channel that was
// found. Key and kind are fillers where nothing is located.
const LinkedCase kLinkedCases[] = {
    {"IpcWithRightByDeviceId", "IPC", true, false, 1, 0, 0, true, "D9", 1},
    {"IpcWithoutRightSkipped", "IPC", true, true, 0, 1, 0, false, "", 0},
    {"ChannelWithBothRightsById", "DVR", true, true, 1, 1, 3, true, "57", 0},
    {"ChannelWithoutItsRightSkipped", "DVR", true, true, 1, 0, 3, false, "", 0},
    {"DeviceWithoutRightSkipped", "DVR", true, true, 0, 1, 3, false, "", 0},
    {"ChannelNotFoundSkipped", "DVR", true, false, 1, 1, 3, false, "", 0},
    {"DeviceNotFoundSkipped", "DVR", false, true, 1, 1, 3, false, "", 0},
    {"ChannelNumberPastTheRightsSkipped", "DVR", true, true, 1, 1, 32, false, "", 0},
};

class LinkedResourceRule : public testing::TestWithParam<LinkedCase>
{
};

TEST_P(LinkedResourceRule, LocatesOrSkips)
{
    const LinkedCase& c = GetParam();
    CFLDevice device;
    SetField(device.deviceId, "D9");
    SetField(device.deviceType, c.type);
    device.rights.playbackRight = c.deviceRight;
    // The guard keeps the write within channels 0 to 31. For number 32 no right is stored, and the
    // function under test has to turn the number down itself.
    if (c.channelNumber >= 0 && c.channelNumber < 32)
        device.rights.channelPlayback[c.channelNumber] = static_cast<unsigned char>(c.channelRight);
    CFLChannel channel;
    channel.channelNumber = c.channelNumber;
    channel.channelId = 57;
    tagLinkedLocate locate;
    const bool located = LinkedResourceLocate(c.hasDevice ? &device : nullptr, c.hasChannel ? &channel : nullptr,
                                              c.channelNumber, &locate);
    EXPECT_EQ(located, c.located);
    if (located) {
        EXPECT_EQ(locate.key, c.key);
        EXPECT_EQ(locate.kind, c.kind);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkedResourceRule, testing::ValuesIn(kLinkedCases),
                         [](const testing::TestParamInfo<LinkedCase>& info) { return std::string(info.param.name); });

tagAlarmRecordLink Link(const char* deviceId, int channel)
{
    tagAlarmRecordLink link;
    SetField(link.deviceId, deviceId);
    link.channel = channel;
    return link;
}

class LocatedPlayback : public PlaybackQueryFixture
{
protected:
    // The base set-up comes first, as the directory is then loaded through m_context. Pane 0 gets
    // window 77, the same number PlayResult puts into its message, so that the result belongs to a
    // pane of this dialog.
    void SetUp() override
    {
        PlaybackQueryFixture::SetUp();
        ASSERT_GE(GetOrgDirectory(m_context.get())->Reload(), 0);
        dlg.m_panes[0].window = 77;
    }

    // The user, who may use the playback page the other windows locate on.
    CPlaybackRightsApp m_app;

    int SelectCalls() const
    {
        int n = 0;
        // rfind from position 0 can match only at the start of the text, so this counts the
        // selections whatever key they were made with.
        for (const std::string& c : view.calls)
            n += c.rfind("SelectTreeKey(", 0) == 0;
        return n;
    }

    // A play result of the window's first pane, as the dispatcher hands it on.
    void PlayResult()
    {
        tagLogicMsg e = MakeLogicMsg(DORVAN_START_PLAYBACK);
        e.SetInt16(PlayRequestField::kSequence, 4321);
        e.SetInt(PlaybackField::kPlayPane, 77);
        dlg.OnStartPlaybackResult(&e);
    }
};

TEST_F(LocatedPlayback, AlarmAtTenSearchesTheTwoMinutesBeforeAndPlaysFromTheirBegin)
{
    const int64_t alarm = kQueryDay + 10 * kHour;
    dlg.LocateAndQuery("12", 0, alarm);
    ASSERT_EQ(view.calls.front(), "SelectTreeKey(12,0)");
    const std::vector<tagLogicMsg> queries = Posted(DORVAN_RECORD_SEARCH);
    ASSERT_EQ(queries.size(), 1u);
    // The cast reads the 32-bit field as unsigned, so a time past 2^31 would not turn negative
    // when compared with the 64-bit alarm time.
    EXPECT_EQ(static_cast<uint32_t>(queries[0].GetInt(RecordSearchField::kBegin)), alarm - 120);
    EXPECT_EQ(static_cast<uint32_t>(queries[0].GetInt(RecordSearchField::kEnd)), alarm);
    EXPECT_EQ(dlg.m_tLocatedBegin, alarm - 120);

    // After a record and then the closing answer, the play message has been posted once, not once
    // per answer.
    tagLogicMsg records = Answer(1);
    dlg.OnRecordQueryResult(&records);
    tagLogicMsg end = Answer(0);
    dlg.OnRecordQueryResult(&end);
    EXPECT_EQ(view.Count("PostToSelf(" + std::to_string(CPlaybackDlg::kMsgPlayAtTime) + ",1,0)"), 1);
}

// In this form the time is the third argument and becomes the end of the search; the trailing 0
// does not affect it.
TEST_F(LocatedPlayback, TheWindowTableFormLocatesAtItsFirstValue)
{
    const int64_t alarm = kQueryDay + 10 * kHour;
    dlg.LocateAndQuery("D2", 1, static_cast<int>(alarm), 0);
    ASSERT_EQ(view.calls.front(), "SelectTreeKey(D2,1)");
    const std::vector<tagLogicMsg> queries = Posted(DORVAN_RECORD_SEARCH);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(queries[0].GetInt(RecordSearchField::kEnd)), alarm);
}

// Follows a list of three through four steps. An entry without right uses up one play result like
// the others, but selects nothing and sends no search, and the one after it waits for the next
// result.
TEST_F(LocatedPlayback, ResourceWithoutRightIsDroppedAtTheNextPlayResultWithoutASearch)
{
    CFLDevice* gateDevice = GetOrgDirectory(m_context.get())->FindDevice("D1");
    ASSERT_NE(gateDevice, nullptr);
    gateDevice->rights.playbackRight = 1;
    gateDevice->rights.channelPlayback[0] = 1;
    gateDevice->rights.channelPlayback[1] = 0;
    CFLDevice* lobbyDevice = GetOrgDirectory(m_context.get())->FindDevice("D2");
    ASSERT_NE(lobbyDevice, nullptr);
    lobbyDevice->rights.playbackRight = 1;
    // The stand-in tree keeps its node whatever key is selected: it stands on
    // the granted gate channel, so each search that goes out is one he may make.
    gateChannel.channelNumber = 0;

    // The first entry is taken at once and two remain. D2 is selected by its device id with kind
    // 1.
    dlg.PlayLinkedResources(kQueryDay + 10 * kHour, {Link("D2", 0), Link("D1", 1), Link("D1", 0)});
    EXPECT_EQ(SelectCalls(), 1);
    EXPECT_EQ(view.calls.front(), "SelectTreeKey(D2,1)");
    EXPECT_EQ(Posted(DORVAN_RECORD_SEARCH).size(), 1u);
    EXPECT_EQ(dlg.m_LinkedResources.size(), 2u);

    // D1 channel 1 has no right: the entry goes, the counts of selections and searches stay, and
    // the linked flag remains set because one entry is left.
    PlayResult();
    EXPECT_EQ(SelectCalls(), 1) << "the resource without right starts nothing";
    EXPECT_EQ(Posted(DORVAN_RECORD_SEARCH).size(), 1u);
    EXPECT_EQ(dlg.m_LinkedResources.size(), 1u);
    EXPECT_EQ(dlg.m_nLinkedPlay, 1);

    PlayResult();
    EXPECT_EQ(SelectCalls(), 2);
    EXPECT_EQ(Posted(DORVAN_RECORD_SEARCH).size(), 2u);
    EXPECT_TRUE(dlg.m_LinkedResources.empty());

    // The list was already empty, so this result ends linked play by clearing the flag.
    PlayResult();
    EXPECT_EQ(dlg.m_nLinkedPlay, 0);
    EXPECT_EQ(Posted(DORVAN_RECORD_SEARCH).size(), 2u);
}

TEST_F(LocatedPlayback, AnEmptyListOnlyClearsTheLinkedFlag)
{
    // Set beforehand, so that the clearing can be seen.
    dlg.m_nLinkedPlay = 1;
    dlg.PlayLinkedResources(kQueryDay, {});
    EXPECT_EQ(dlg.m_nLinkedPlay, 0);
    EXPECT_EQ(SelectCalls(), 0);
    EXPECT_TRUE(Posted(DORVAN_RECORD_SEARCH).empty());
}

} // namespace

namespace {

TEST_F(LocatedPlayback, TheSliceButtonWaitsForTheSearch)
{
    // The query gets no answer in this test, so it is still running when the button is pressed.
    // The slice then stays closed and the user gets a message.
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    dlg.OnSliceButton();
    EXPECT_EQ(bar.Count("Querying playback video don't finish,please wait"), 1);
    EXPECT_EQ(dlg.m_nSliceOpen, 0);
}

// Device and channel both have to match the current pane: closing channel 0 of the same device
// leaves its volume at 40.
TEST_F(LocatedPlayback, TheSharedSoundClosedUnderTheCurrentPaneEmptiesItsVolume)
{
    dlg.m_nCurPane = 1;
    SetField(dlg.m_panes[1].deviceId, "D1");
    dlg.m_panes[1].channel = 1;
    dlg.m_panes[1].volumeLevel = 40;
    dlg.OnSoundClosed("D1", 0);
    EXPECT_EQ(dlg.m_panes[1].volumeLevel, 40) << "another channel's sound";
    dlg.OnSoundClosed("D1", 1);
    EXPECT_EQ(dlg.m_panes[1].volumeLevel, 0);
}

} // namespace
