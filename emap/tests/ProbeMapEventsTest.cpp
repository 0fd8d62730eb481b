/*
 * Checks how the map window follows alarms, device states, platform events and video streams.
 * Alarm and Video build the events, and Deliver runs them through the queue at once. The effects
 * are read from the icons in the map control, the images of the tree items, the state of the video
 * pane and the posted requests. The stream tests first open camera 11 with OpenGateInPane, since
 * their events are matched against the channel open in the pane.
 */
#include "emap/tests/MapTestWorld.h"

#include "platform/testing/Pump.h"

#include <string>
#include <vector>

namespace {

// Device-service events as they reach the map: through the event window's queue and the dispatcher.
class ProbeMapEvents : public MapWindowFixture
{
protected:
    void SetUp() override
    {
        MapWindowFixture::SetUp();
        WriteMaps();
        m_map.ShowMap();
        // What the login left in the queue is handled before the test's own events.
        DorvanRunPending(m_context->m_dorvan);
        m_context->m_msgWnd.DrainQueue();
        // Drops what the start-up posted, so a test finds the requests caused by its own events.
        DorvanClearPostedRequests(m_context->m_dorvan);
    }

    void AddParts(tagContextParts& parts) override
    {
        parts.createRouter = [](CCommonData& context) { return RoutingThatReloadsTheDirectory(context); };
    }

    void Deliver(tagLogicMsg event)
    {
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();
    }

    // startEnd is 1 for a start and 2 for an end. The number is the input or channel, counted from
    // 0.
    static tagLogicMsg Alarm(int type, int startEnd, int number, const char* deviceId)
    {
        tagLogicMsg event = MakeLogicMsg(801);
        event.arg1 = type;
        event.arg2 = startEnd;
        event.SetInt(32, number);
        event.SetDeviceId(deviceId);
        return event;
    }

    // The key is the handle of the window the stream plays in, which ties the event to the pane.
    // The default result 2 is the one that lets a 209 event through to the map.
    tagLogicMsg Video(int code, int state, int channel, int64_t key, const char* deviceId, int result = 2)
    {
        tagLogicMsg event = MakeLogicMsg(code);
        event.result = result;
        event.arg1 = state;
        event.arg2 = channel;
        event.SetInt64(40, key);
        event.SetDeviceId(deviceId);
        return event;
    }

    HWND Ctrl() { return m_map.GetMapCtrl().GetSafeHwnd(); }
    int Flash(const char* id) { return QuindoIconInfo(Ctrl(), id).flashHandle; }
    int64_t Pane() { return static_cast<int64_t>(m_map.GetVideoPane().GetWndHandle(0)); }

    // Finds the item by its text in the window's search list. It also checks that the normal and
    // the selected image agree, so selecting an item cannot hide a wrong state.
    int ImageOf(const std::string& text)
    {
        CMapTreeCtrl& tree = m_map.GetTree();
        for (const tagSearchItem& entry : m_map.m_SearchItems) {
            if (kavo::ToNarrow(entry.text.GetString()) == text) {
                int image = -1;
                int selected = -1;
                tree.GetItemImage(entry.item, image, selected);
                EXPECT_EQ(image, selected) << text;
                return image;
            }
        }
        // Records a failure without ending the test, so a value must still be returned; -1 matches
        // none of the expected images.
        ADD_FAILURE() << "no item " << text;
        return -1;
    }

    // The ASSERT leaves just this helper when it fails, not the calling test. The requests posted
    // by the opening are cleared so that the tests see what follows it.
    void OpenGateInPane()
    {
        QuindoFireEvent(Ctrl(), 3, {CQuindoArg::I4(11), CQuindoArg::Bstr(L"D1")});
        kavo::test::PumpEvents();
        ASSERT_EQ(m_map.GetPaneChannel().open, 1);
        DorvanClearPostedRequests(m_context->m_dorvan);
    }
};

TEST_F(ProbeMapEvents, AnExternalInputFlashesItsAlarmDeviceOnce)
{
    Deliver(Alarm(2, 1, 0, "D1"));
    const int handle = Flash("5");
    EXPECT_GT(handle, 0);
    Deliver(Alarm(2, 1, 0, "D1"));
    EXPECT_EQ(Flash("5"), handle);
    // Starts of the same type are not added up: after two of them one end stops the flashing.
    Deliver(Alarm(2, 2, 0, "D1"));
    EXPECT_EQ(Flash("5"), 0);
    // The camera of the same channel is not touched.
    EXPECT_EQ(Flash("11"), 0);
}

TEST_F(ProbeMapEvents, TwoKindsFlashACameraUntilTheLastEnds)
{
    Deliver(Alarm(3, 1, 0, "D1"));
    const int handle = Flash("11");
    EXPECT_GT(handle, 0);
    Deliver(Alarm(1, 1, 0, "D1"));
    EXPECT_EQ(Flash("11"), handle);
    // Type 1 is still active, so the camera goes on flashing under the same handle until that type
    // ends too.
    Deliver(Alarm(3, 2, 0, "D1"));
    EXPECT_EQ(Flash("11"), handle);
    Deliver(Alarm(1, 2, 0, "D1"));
    EXPECT_EQ(Flash("11"), 0);
}

TEST_F(ProbeMapEvents, AnAlarmOfTheSecondChannelFlashesItsOwnCamera)
{
    // Number 1 is the second channel of D1, which is camera 12.
    Deliver(Alarm(3, 1, 1, "D1"));
    EXPECT_GT(Flash("12"), 0);
    EXPECT_EQ(Flash("11"), 0);
    // An IP camera is found by its device with channel 0.
    Deliver(Alarm(4, 1, 0, "D2"));
    EXPECT_GT(Flash("21"), 0);
}

TEST_F(ProbeMapEvents, ADisconnectionAlarmDoesNotReachTheMap)
{
    Deliver(Alarm(7, 1, 0, "D1"));
    EXPECT_EQ(Flash("11"), 0);
    EXPECT_EQ(Flash("5"), 0);
}

TEST_F(ProbeMapEvents, ADeviceGoingOfflineGreysItsIconsAndTreeImages)
{
    // The device is put offline before the event arrives, so the state the window can look up
    // agrees with the message.
    m_world->SetDeviceOnline("D1", false);
    DorvanRunPending(m_context->m_dorvan);
    tagLogicMsg state = MakeLogicMsg(403);
    state.arg1 = 1;
    state.SetDeviceId("D1");
    Deliver(state);
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "11").state, 2);
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "12").state, 2);
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "5").state, 2);
    // Icon 21 belongs to D2, which stayed online, so the change must not spread to other devices.
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "21").state, 0);
    // Offline images: camera type 2 the third of 52, type 3 the third of 55.
    EXPECT_EQ(ImageOf("Gate"), 54);
    // Counted from the first image of the type: Gate has 52 + 2 = 54 and Back 55 + 2 = 57.
    EXPECT_EQ(ImageOf("Back"), 57);
    EXPECT_EQ(ImageOf("Lobby IPC"), 58);
}

TEST_F(ProbeMapEvents, PlatformEventsAskForTheMapDescription)
{
    tagLogicMsg login = MakeLogicMsg(103);
    login.arg1 = 1;
    login.arg2 = 2;
    Deliver(login);
    Deliver(MakeLogicMsg(303));
    std::vector<tagLogicMsg> posted;
    // Other requests may be posted as well, so the 301 ones are picked out before counting. One
    // comes from the login event and one from event 303.
    for (const tagLogicMsg& request : Posted())
        if (request.code == 301)
            posted.push_back(request);
    ASSERT_EQ(posted.size(), 2u);
    for (const tagLogicMsg& request : posted) {
        EXPECT_EQ(request.code, 301);
        EXPECT_EQ(request.GetInt(4), 0);
        EXPECT_EQ(request.GetInt(8), 0);
        EXPECT_EQ(request.GetInt(12), 0);
        EXPECT_EQ(request.GetDeviceId(), "");
    }
}

TEST_F(ProbeMapEvents, APaneStreamShowsOnItsCameraItem)
{
    OpenGateInPane();
    // A running stream moves the item from image 52 to 53, and event 203 brings it back.
    Deliver(Video(201, 0, 0, Pane(), "D1"));
    EXPECT_EQ(ImageOf("Gate"), 53);
    Deliver(Video(203, 0, 0, Pane(), "D1"));
    EXPECT_EQ(ImageOf("Gate"), 52);
}

TEST_F(ProbeMapEvents, ABrokenStreamOfAnotherChannelLeavesThePane)
{
    OpenGateInPane();
    // The window is the pane's, but channel 1 is not the one open there. The next event has the
    // right channel and the wrong device, so both must match before the pane reacts.
    Deliver(Video(209, 1, 1, Pane(), "D1"));

    EXPECT_EQ(m_map.GetPaneChannel().open, 1);
    Deliver(Video(209, 1, 0, Pane(), "D2"));
    EXPECT_EQ(m_map.GetPaneChannel().open, 1);
    // The pane also posted nothing, so the stream was neither stopped nor asked for again.
    EXPECT_TRUE(Posted().empty());
    // A result other than 2 does not reach the map.
    Deliver(Video(209, 3, 0, Pane(), "D1", 0));
    EXPECT_EQ(m_map.GetPaneChannel().open, 1);
    // The stream's end (state 3) in the pane's window closes the pane.
    Deliver(Video(209, 3, 0, Pane(), "D1"));
    EXPECT_EQ(m_map.GetPaneChannel().open, 0);
    std::vector<tagLogicMsg> posted = Posted();
    // Closing the pane posts exactly one request, with code 203.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, 203);
}

} // namespace
