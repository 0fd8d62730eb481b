/*
 * Drives the playback dialog through located playback: a tree item is selected, a record query is
 * posted as message 501, and playing is requested once the answers are in. The view and bar record
 * the calls they receive as text, which the tests count. Answers and play results are handed to
 * the dialog directly, so each test fixes their order. Linked resources form a queue: the first is
 * taken at once, and each play result takes one more until the list is empty.
 */
#include "PlaybackQueryFixture.h"

#include "organisation/model/OrganizationDirectory.h"

using namespace playbacktest;

namespace {

// The value only has to agree in two places: pane 0 receives it in SetUp, and PlayResultArrives
// sends it so that the result belongs to that pane.
constexpr int kWindow = 77;
constexpr UINT kPlayAtTime = WM_USER + 528;

// Going to a recording from other windows and the linked resources of an alarm.
class ProbeLocatedPlaybackTest : public PlaybackQueryFixture
{
protected:
    void SetUp() override
    {
        PlaybackQueryFixture::SetUp();
        // Loads the directory so that links can be resolved from device id and channel.
        ASSERT_GE(GetOrgDirectory(m_context.get())->Reload(), 0);
        dlg.m_panes[0].window = kWindow;
    }

    static tagAlarmRecordLink Link(const char* id, int channel)
    {
        tagAlarmRecordLink link;
        SetField(link.deviceId, id);
        link.channel = channel;
        return link;
    }

    // A play result of the window's pane, fresh or not.
    void PlayResultArrives()
    {
        tagLogicMsg e = MakeLogicMsg(502);
        e.SetInt16(4, 3);
        e.SetInt16(6, 3);
        e.SetInt(8, 0);
        e.SetInt(32, kWindow);
        dlg.OnStartPlaybackResult(&e);
    }

    // Counts selections of whatever key by matching the start of the call text; view.Count is
    // given the complete text.
    int Selections() const
    {
        int n = 0;
        for (const std::string& c : view.calls)
            n += c.rfind("SelectTreeKey(", 0) == 0;
        return n;
    }
};

TEST_F(ProbeLocatedPlaybackTest, GoingToAChannelSearchesTheTwoMinutesBeforeAndThenPlays)
{
    // The query covers 120 seconds up to the requested moment, here 09:58:00 to 10:00:00.
    const __time64_t t = kQueryDay + 10 * kHour;
    dlg.LocateAndQuery("12", 0, t);
    EXPECT_EQ(view.Count("SelectTreeKey(12,0)"), 1);
    const std::vector<tagLogicMsg> sent = Posted(501);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(static_cast<uint32_t>(sent.back().GetInt(32)), static_cast<uint32_t>(t - 120)) << "09:58:00";
    EXPECT_EQ(static_cast<uint32_t>(sent.back().GetInt(36)), static_cast<uint32_t>(t));
    EXPECT_EQ(dlg.m_tLocatedBegin, t - 120);
    // The first answer brings records and the empty one ends the query. The request to play is
    // posted once for the pair.
    tagLogicMsg records = Answer(2);
    dlg.OnRecordQueryResult(&records);
    tagLogicMsg last = Answer(0);
    dlg.OnRecordQueryResult(&last);
    EXPECT_EQ(view.Count("PostToSelf(" + std::to_string(kPlayAtTime) + ",1,0)"), 1);
}

TEST_F(ProbeLocatedPlaybackTest, GoingToADeviceSelectsItByItsIdText)
{
    // With 1 as second argument the key is a device id; with 0, as in the test above, it is a
    // channel's numeric id.
    dlg.LocateAndQuery("D2", 1, kQueryDay + 10 * kHour);
    EXPECT_EQ(view.Count("SelectTreeKey(D2,1)"), 1);
    EXPECT_FALSE(Posted(501).empty());
}

TEST_F(ProbeLocatedPlaybackTest, EmptyLinkedListOnlyClearsTheFlag)
{
    // Raised by hand so that the zero afterwards proves it was cleared.
    dlg.m_nLinkedPlay = 1;
    dlg.PlayLinkedResources(kQueryDay + 10 * kHour, {});
    EXPECT_EQ(dlg.m_nLinkedPlay, 0);
    EXPECT_TRUE(Posted(501).empty());
    EXPECT_EQ(Selections(), 0);
}

TEST_F(ProbeLocatedPlaybackTest, LinkedResourcesFollowOnePlayResultEachAndSkippedOnesWait)
{
    const __time64_t alarm = kQueryDay + 10 * kHour;
    // D2 is searched at once, which leaves two waiting. The unknown device uses up a whole play
    // result without a query, so D1 has to wait for the second.
    dlg.PlayLinkedResources(alarm, {Link("D2", 0), Link("nobody", 0), Link("D1", 1)});
    EXPECT_EQ(dlg.m_nLinkedPlay, 1);
    EXPECT_EQ(view.Count("SelectTreeKey(D2,1)"), 1) << "an IPC device is located by its id";
    ASSERT_EQ(Posted(501).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(Posted(501)[0].GetInt(32)), static_cast<uint32_t>(alarm - 120));
    EXPECT_EQ(dlg.m_LinkedResources.size(), 2u);

    PlayResultArrives();
    EXPECT_EQ(Selections(), 1) << "the unknown device is removed without a search";
    EXPECT_EQ(Posted(501).size(), 1u);
    EXPECT_EQ(dlg.m_LinkedResources.size(), 1u);

    PlayResultArrives();
    EXPECT_EQ(view.Count("SelectTreeKey(12,0)"), 1) << "a channel is located by its numeric id";
    EXPECT_EQ(Posted(501).size(), 2u);
    EXPECT_TRUE(dlg.m_LinkedResources.empty());
    EXPECT_EQ(dlg.m_nLinkedPlay, 1);

    // The list was already empty after the previous result, but the flag stays up until this one
    // finds nothing left.
    PlayResultArrives();
    EXPECT_EQ(dlg.m_nLinkedPlay, 0);
    EXPECT_EQ(Posted(501).size(), 2u);
}

TEST_F(ProbeLocatedPlaybackTest, SliceButtonWhileAQueryIsOutstandingSaysSo)
{
    // No answer is delivered, so the query is still open when the button is pressed.
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 0);
    dlg.OnSliceButton();
    EXPECT_EQ(bar.Count("Querying playback video don't finish,please wait"), 1);
    EXPECT_EQ(dlg.m_nSliceOpen, 0);
}

TEST_F(ProbeLocatedPlaybackTest, SoundClosedUnderTheCurrentPaneClearsItsLevel)
{
    dlg.m_nCurPane = 0;
    SetField(dlg.m_panes[0].deviceId, "D1");
    dlg.m_panes[0].channel = 1;
    dlg.m_panes[0].volumeLevel = 20;
    // Device and channel must both match: channel 2 leaves the level at 20, channel 1 clears it.
    dlg.OnSoundClosed("D1", 2);
    EXPECT_EQ(dlg.m_panes[0].volumeLevel, 20);
    dlg.OnSoundClosed("D1", 1);
    EXPECT_EQ(dlg.m_panes[0].volumeLevel, 0);
}

} // namespace
