/*
 * Sends device service events to the tree panel and checks the tree, its images, its search index
 * and its message boxes afterwards. Report builds one event and passes it to m_events, whose
 * reload callback builds the organisation from m_world. A test therefore changes the fake state
 * first, in m_world or m_module, then reports the event, and only then reads the tree. Questions
 * and notices come later still, so the clock test also pumps the message queue before it looks at
 * boxes or requests.
 */
#include "organisation/model/TreeNodes.h"
#include "organisation/tests/DeviceTreePanelFixture.h"
#include "organisation/tests/RoutedEvents.h"
#include "organisation/tree/TreeImages.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// HQ of the panel's world with one more recorder in it.
void GrownWorld(CTreeWorldBuilder& b)
{
    PanelWorld(b);
    // The plain panel world has no D3, so finding that device in the tree proves that this world
    // was loaded.
    b.Device(b.Department(nullptr, 2, "Yard"), "D3", "Yard gate", 1, 41);
}

// The panel in slot 1 of the window table, reached by events the device
// service hands to the context's callback, through the event queue and the
// routing table, with the organisation directory reloading for real.
class DeviceTreeEvents : public DeviceTreePanel
{
protected:
    void SetUp() override
    {
        DeviceTreePanel::SetUp();
        // The callback reads m_world at each reload instead of keeping a copy, so a test can swap
        // worlds between two events.
        m_events = std::make_unique<CRoutedEvents>(*m_context, [this] {
            Build(m_world);
            return 0;
        });
        m_panel.Tree().Expand(DeviceItem("D1"), TVE_EXPAND);
    }

    void TearDown() override
    {
        // m_events was built on the context and its callback captures this fixture, so it has to
        // go before the base class takes its own parts down.
        m_events.reset();
        DeviceTreePanel::TearDown();
    }

    // The optional function runs after the common fields are set and before the event is sent. It
    // adds what those fields cannot carry, such as a device time.
    void Report(int code, int arg1, int arg2, const char* id, std::function<void(tagLogicMsg&)> more = {})
    {
        tagLogicMsg event = CRoutedEvents::Event(code, arg1, arg2, id);
        if (more)
            more(event);
        m_events->Report(event);
    }

    // Expected images come from the image functions instead of fixed numbers, so the tests state a
    // condition: (1, 0, 1) is recording, not playing, online.
    int DvrImage(int recording, int playing, int online) { return GetDeviceImage(recording, playing, online, "DVR"); }
    int ChannelImage(int recording, int playing, int online) { return GetChannelImage(recording, playing, online, ""); }
    HTREEITEM ServerItem(const char* id) { return m_panel.Tree().FindItemById(FL_NODE_SERVER, id); }

    std::function<void(CTreeWorldBuilder&)> m_world = PanelWorld;
    std::unique_ptr<CRoutedEvents> m_events;
};

TEST_F(DeviceTreeEvents, LoginAndOrganisationEventsRefillTheTreeAndItsSearchIndex)
{
    struct Case
    {
        const char* name;
        int code;
        int arg1;
    };
    const Case cases[] = {{"organisation changed", DORVAN_ORGANISATION_CHANGED, 0},
                          {"login", DORVAN_PLATFORM_CONNECTION, 2}};
    for (const Case& c : cases) {
        m_world = PanelWorld;
        // The previous case leaves D3 in the tree. Loading the small world again removes it,
        // otherwise the second case would pass without any refill.
        Report(DORVAN_ORGANISATION_CHANGED, 0, 0, "");
        ASSERT_FALSE(DeviceItem("D3")) << c.name;
        m_world = GrownWorld;
        // Taken after the reset above, so the change measured below belongs to the event under
        // test.
        const int generation = m_panel.GetFillGeneration();
        Report(c.code, c.arg1, 0, "");
        EXPECT_TRUE(DeviceItem("D3")) << c.name;
        EXPECT_NE(m_panel.GetFillGeneration(), generation) << c.name;
        m_panel.SetSearchText(L"yard gate");
        m_panel.RunSearch();
        EXPECT_EQ(m_panel.Tree().GetSelectedItem(), DeviceItem("D3")) << c.name << ": the index holds the new device";
    }
}

TEST_F(DeviceTreeEvents, DeviceStateEventsRefreshOneOrEveryDeviceItem)
{
    // Both devices go offline before the first event. D2 must keep its outdated online image until
    // the event with arg1 0 and an empty id refreshes it too.
    m_module.deviceStates["D1"] = 0;
    m_module.deviceStates["D2"] = 0;
    Report(DORVAN_DEVICE_STATE, 1, 0, "D1");
    EXPECT_EQ(Image(DeviceItem("D1")), DvrImage(0, 0, 0));
    EXPECT_EQ(Image(DeviceItem("D2")), DvrImage(0, 0, 1)) << "only the named device";

    Report(DORVAN_DEVICE_STATE, 0, 0, "");
    EXPECT_EQ(Image(DeviceItem("D2")), DvrImage(0, 0, 0));
}

TEST_F(DeviceTreeEvents, ServerEventsRefreshOneOrEveryServerItem)
{
    EXPECT_EQ(Image(ServerItem("12")), TREE_IMAGE_SERVER_ONLINE);
    // Both servers change at once, so the online image that S-1 keeps after the first event shows
    // that only the id in the event was refreshed.
    m_module.serverStates["12"] = {0, 0};
    m_module.serverStates["S-1"] = {0, 0};
    Report(DORVAN_DEVICE_UPDATED, 1, 0, "12");
    EXPECT_EQ(Image(ServerItem("12")), TREE_IMAGE_SERVER_OFFLINE);
    EXPECT_EQ(Image(ServerItem("S-1")), TREE_IMAGE_SERVER_ONLINE) << "only the named server";

    Report(DORVAN_DEVICE_UPDATED, 0, 0, "");
    EXPECT_EQ(Image(ServerItem("S-1")), TREE_IMAGE_SERVER_OFFLINE);
}

TEST_F(DeviceTreeEvents, RecordingEventsMarkAndClearTheChannel)
{
    const struct
    {
        int start;
        int stop;
    } codes[] = {{DORVAN_START_RECORDING, DORVAN_STOP_RECORDING},
                 {DORVAN_START_SERVICE_RECORDING, DORVAN_STOP_SERVICE_RECORDING}};
    for (const auto& c : codes) {
        // The recording state is in place before the event arrives. One recording channel is
        // enough to mark its device as well, which the second image check covers.
        m_module.recording.insert({"D1", 2});
        Report(c.start, 0, 2, "D1");
        EXPECT_EQ(Image(Channel("D1", 2)), ChannelImage(1, 0, 1)) << c.start;
        EXPECT_EQ(Image(DeviceItem("D1")), DvrImage(1, 0, 1)) << c.start;

        m_module.recording.clear();
        Report(c.stop, 0, 2, "D1");
        EXPECT_EQ(Image(Channel("D1", 2)), ChannelImage(0, 0, 1)) << c.stop;
        EXPECT_EQ(Image(DeviceItem("D1")), DvrImage(0, 0, 1)) << c.stop;
    }
    // A failed start leaves the tree as it was.
    m_module.recording.insert({"D1", 2});
    // The 3 in arg1 is the failure. The fake does list channel 2 as recording by now, so an image
    // that ignored the result would change here.
    Report(DORVAN_START_RECORDING, 3, 2, "D1");
    EXPECT_EQ(Image(Channel("D1", 2)), ChannelImage(0, 0, 1));
}

TEST_F(DeviceTreeEvents, DeviceTimeAnswerAsksAndItsYesSetsTheClockWhoseAnswerIsShown)
{
    // The box shows local time, so the zone is fixed: 1614834367 reads 2021-03-04 05:06:07 in UTC
    // and something else elsewhere.
    const ScopedTimeZone utc("UTC");
    // Setting the clock is the device's control.
    Directory().FindDevice("C1")->rights.rightValue11 = 1;
    m_boxes.QueueMessageBoxAnswer(IDYES);
    Report(DORVAN_GET_DEVICE_TIME, 0, 0, "C1", [](tagLogicMsg& e) { e.SetInt64(DeviceTimeField::kTime, 1614834367); });
    // Asked after the routing.
    kavo::test::PumpEvents();
    ASSERT_EQ(m_module.Requests().size(), 1U);
    EXPECT_EQ(m_module.Requests()[0].code, DORVAN_SET_DEVICE_TIME);
    EXPECT_EQ(m_module.Requests()[0].GetDeviceId(), "C1");

    // In arg1, 0 is success and 5 a failure. A failed time answer gives a notice in place of the
    // question, so these three events need no queued answer.
    Report(DORVAN_SET_DEVICE_TIME, 0, 0, "C1");
    Report(DORVAN_SET_DEVICE_TIME, 5, 0, "C1");
    Report(DORVAN_GET_DEVICE_TIME, 5, 0, "C1");
    kavo::test::PumpEvents();
    using BoxList = std::vector<std::pair<CString, UINT>>;
    EXPECT_EQ(Boxes(), (BoxList{{L"Device Time:2021-03-04 05:06:07\r\nAre you sure to verify the device time?",
                                 MB_YESNO | MB_ICONQUESTION},
                                {L"Success to verify the device time!", MB_OK | MB_ICONEXCLAMATION},
                                {L"Failed to verify the device time!", MB_OK | MB_ICONEXCLAMATION},
                                {L"Failed to get device time!", MB_OK | MB_ICONEXCLAMATION}}));
    // Still the one request from the yes above: the later answers are only told to the user.
    EXPECT_EQ(m_module.Requests().size(), 1U);
}

} // namespace
