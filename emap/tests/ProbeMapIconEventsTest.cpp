/*
 * Plays the map control and the operator against the map window, then checks the tips, answers,
 * tree selections, live-view jobs and posted requests that follow. The fixture first puts a
 * two-channel DVR and a single-channel IP camera into a simulated world, and only then reloads the
 * directory, writes the maps and shows the window. Tests fire control events by number, or act on
 * an icon by its id, and pump messages where the effect is deferred. The play-video test also
 * registers a fake live view, whose fixed layout decides which windows the cameras are sent to.
 */
#include "emap/tests/MapTestWorld.h"

#include "core/events/VideoRequestQueue.h"
#include "core/roles/DeviceTreeTargets.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace {

// The live view with four windows, the second selected; window handles 0x100 + index.
class CProbeLiveWindows : public CWnd, public IManageDlgTreeTarget
{
public:
    // With index 1 selected out of four, filling has windows 1, 2 and 3 to use, which are handles
    // 0x101 to 0x103.
    int GetSelectedWnd() const override { return 1; }
    int GetLayoutWndCount() const override { return 4; }
    bool IsFullScreen() const override { return false; }
    int GetFirstVisibleWnd() override { return 0; }
    void SelectWnd(int) override {}
    int GetWndAtPoint(POINT) override { return -1; }
    int FindChannelWnd(const char*, int) override { return 0; }
    int GetWndHandle(int index) override { return index >= 0 && index < 4 ? 0x100 + index : 0; }
    // Method 48 of the window: by its handle or, as a caller may also ask, by its index.
    int GetWndMode(int pane) override { return taskWindow && (pane == taskWindow || pane == taskWindow - 0x100) ? 2 : 0; }
    int GetVoiceTalkState(const char*, int) override { return 0; }
    void ToggleVoiceTalk(const char*, int, int) override {}
    void HidePopupWnd() override {}
    // Handle of the one window that reports mode 2. At 0 no window does: GetWndMode tests for
    // nonzero first, as pane 0 would otherwise match.
    int taskWindow = 0;
};

// What the map control asks of the window and what the operator does on its icons.
class ProbeMapIconEvents : public MapWindowFixture
{
protected:
    void SetUp() override
    {
        MapWindowFixture::SetUp();
        tagSimDevice d1;
        d1.id = "D1";
        d1.name = "Gate DVR";
        d1.type = "DVR";
        d1.ipAddress = "10.0.0.5";
        d1.manufacturer = "dahua";
        d1.departmentId = 1;
        // The first number is the channel within the device and the third value is the id the map
        // uses: id 12 is channel 1, "Back".
        d1.channels = {{0, "Gate", 11, "1"}, {1, "Back", 12, "3"}};
        // The input has the same number as channel 0 but another name, so a tip that says "Gate"
        // shows that the channel list was used.
        d1.alarmInputs = {{0, "Door"}};
        m_world->SetDevice(d1);
        tagSimDevice d2;
        d2.id = "D2";
        d2.name = "Lobby IPC";
        d2.type = "IPC";
        d2.ipAddress = "10.0.0.6";
        d2.manufacturer = "hik";
        d2.departmentId = 1;
        d2.channels = {{0, "Lobby", 21, "2"}};
        m_world->SetDevice(d2);
        // Pending work runs after both devices are set and before the directory is reloaded; the
        // tips and channel look-ups need D1 and D2 to be known there.
        DorvanRunPending(m_context->m_dorvan);
        GetOrgDirectory(m_context.get())->Reload();
        WriteMaps();
        m_map.ShowMap();
    }

    HWND Ctrl() { return m_map.GetMapCtrl().GetSafeHwnd(); }

    // Gives an empty string when nothing is selected, so a missed selection fails the comparison
    // instead of using a null item.
    std::string Selected()
    {
        HTREEITEM item = m_map.GetTree().GetSelectedItem();
        return item ? kavo::ToNarrow(m_map.GetTree().GetItemText(item).GetString()) : std::string();
    }
    // Tells apart items with the same text, such as the two called "Window". Empty for a root item
    // or no selection.
    std::string ParentOfSelected()
    {
        HTREEITEM item = m_map.GetTree().GetSelectedItem();
        HTREEITEM parent = item ? m_map.GetTree().GetParentItem(item) : nullptr;
        return parent ? kavo::ToNarrow(m_map.GetTree().GetItemText(parent).GetString()) : std::string();
    }
};

TEST_F(ProbeMapIconEvents, ACameraTipNamesChannelAndDevice)
{
    EXPECT_EQ(QuindoActOnIcon(Ctrl(), "11", "hover"),
              "Device Channel:Gate\r\nDevice Name:Gate DVR\r\nIP:10.0.0.5\r\nDevice Type:DVR\r\n");
}

TEST_F(ProbeMapIconEvents, AnIpCameraTipHasNoChannelLine)
{
    // The device does have a channel, "Lobby", yet the tip of type IPC leaves that line out.
    EXPECT_EQ(QuindoActOnIcon(Ctrl(), "21", "hover"), "Device Name:Lobby IPC\r\nIP:10.0.0.6\r\nDevice Type:IPC\r\n");
}

TEST_F(ProbeMapIconEvents, AnAlarmHostTipIsTypedHost)
{
    // The IP line stays in the tip even though the host has no address to show.
    EXPECT_EQ(QuindoActOnIcon(Ctrl(), "6", "hover"), "Device Channel:Window\r\nDevice Name:Host\r\nIP:\r\nDevice Type:HOST\r\n");
}

// An alarm-device icon of a device names the device's channel with that number.
TEST_F(ProbeMapIconEvents, AnAlarmInputTipNamesTheDevicesChannel)
{
    EXPECT_EQ(QuindoActOnIcon(Ctrl(), "5", "hover"),
              "Device Channel:Gate\r\nDevice Name:Gate DVR\r\nIP:10.0.0.5\r\nDevice Type:DVR\r\n");
}

TEST_F(ProbeMapIconEvents, TheDeviceKindQuery)
{
    // The answer comes back through a pointer. 77 is neither of the two kinds, so it shows whether
    // the handler wrote at all.
    int32_t answer = 77;
    QuindoFireEvent(Ctrl(), 14, {CQuindoArg::Str("D2"), CQuindoArg::OutI4(&answer)});
    EXPECT_EQ(answer, 2);
    QuindoFireEvent(Ctrl(), 14, {CQuindoArg::Str("D1"), CQuindoArg::OutI4(&answer)});
    EXPECT_EQ(answer, 1);
    // Set back to 77, because the 1 left by the D1 query could not be told from a newly written 1.
    answer = 77;
    QuindoFireEvent(Ctrl(), 14, {CQuindoArg::Str("NOPE"), CQuindoArg::OutI4(&answer)});
    EXPECT_EQ(answer, 77);
}

TEST_F(ProbeMapIconEvents, ARightClickRemembersTheChannelToSend)
{
    // Answers each tracked menu with 0, meaning no command chosen, so only the remembered channel
    // is left to check. It also keeps the menus counted at the end.
    kavo::test::CScopedMenuAnswer none(0u);
    // Id 12 is looked up in D1 and the channel number 1 is remembered, not the id itself.
    QuindoFireEvent(Ctrl(), 9, {CQuindoArg::Str("D1"), CQuindoArg::I4(2), CQuindoArg::I4(12)});
    kavo::test::PumpEvents();
    EXPECT_STREQ(m_map.m_SendChannel.deviceId, "D1");
    EXPECT_EQ(m_map.m_SendChannel.channel, 1);
    EXPECT_EQ(m_map.m_SendChannel.stream, 0);
    // A channel id the device does not have: the device with channel 0.
    QuindoFireEvent(Ctrl(), 9, {CQuindoArg::Str("D1"), CQuindoArg::I4(2), CQuindoArg::I4(999)});
    kavo::test::PumpEvents();
    EXPECT_STREQ(m_map.m_SendChannel.deviceId, "D1");
    EXPECT_EQ(m_map.m_SendChannel.channel, 0);
    QuindoFireEvent(Ctrl(), 9, {CQuindoArg::Str("D2"), CQuindoArg::I4(1), CQuindoArg::I4(21)});
    kavo::test::PumpEvents();
    EXPECT_STREQ(m_map.m_SendChannel.deviceId, "D2");
    EXPECT_EQ(m_map.m_SendChannel.channel, 0);
    // Each right-click tracked the camera menu.
    EXPECT_EQ(none.Menus().size(), 3u);
}

TEST_F(ProbeMapIconEvents, SelectionsFromTheControlFindTheirOwnItems)
{
    // Two alarm devices share the title "Window": the one of the id is selected.
    QuindoFireEvent(Ctrl(), 8, {CQuindoArg::Str("7"), CQuindoArg::I2(2), CQuindoArg::I4(0)});
    kavo::test::PumpEvents();
    EXPECT_EQ(Selected(), "Window");
    EXPECT_EQ(ParentOfSelected(), "Yard");
    // Event 5 carries a map number; map 2 is Hall.
    QuindoFireEvent(Ctrl(), 5, {CQuindoArg::I2(2), CQuindoArg::I2(0)});
    kavo::test::PumpEvents();
    EXPECT_EQ(Selected(), "Hall");
    // Here the camera id arrives as wide text: "12" is the channel "Back" of D1.
    QuindoFireEvent(Ctrl(), 1, {CQuindoArg::I4(0), CQuindoArg::Bstr(L"12")});
    kavo::test::PumpEvents();
    EXPECT_EQ(Selected(), "Back");
}

TEST_F(ProbeMapIconEvents, PlayVideoOnAMapFillsTheWindowsFromTheSelectedOne)
{
    CProbeLiveWindows live;
    m_context->SetWindow(SLOT_MANAGE, &live);
    CVideoRequestQueue* queue = GetVideoRequestQueue(m_context.get());
    ASSERT_NE(queue, nullptr);
    // The queue is not emptied by this test, so the earlier count is kept and only later jobs are
    // compared.
    const size_t before = queue->GetIncoming().size();
    m_map.SetWindowPos(nullptr, 20, 20, 1040, 730, SWP_NOZORDER | SWP_NOACTIVATE);
    m_map.ShowWindow(SW_SHOW);
    kavo::test::PumpEvents();
    // Plays one round as the operator would: finds the tree item by its text, puts the real cursor
    // on it, right-clicks and has the menu answered with command 32800. A failed ASSERT leaves
    // only the lambda; the job count checked after the call then ends the test.
    auto playFrom = [this](const char* text) {
        CMapTreeCtrl& tree = m_map.GetTree();
        HTREEITEM item = nullptr;
        for (const tagSearchItem& entry : m_map.m_SearchItems)
            if (kavo::ToNarrow(entry.text.GetString()) == text)
                item = entry.item;
        ASSERT_NE(item, nullptr);
        // An item under a collapsed parent has no rectangle, so it must be made visible before
        // GetItemRect.
        tree.EnsureVisible(item);
        CRect rect;
        tree.GetItemRect(item, &rect, TRUE);
        // The handler hit-tests the cursor position.
        CPoint screen = rect.CenterPoint();
        // SetCursorPos takes screen coordinates, while the item rectangle and the simulated click
        // are in the tree's client coordinates.
        tree.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        kavo::test::CScopedMenuAnswer answer(32800u);
        kavo::test::RightClick(tree.GetSafeHwnd(), rect.CenterPoint());
        kavo::test::PumpEvents();
    };
    // Three windows from the second: the map's cameras 11, 21, then its sub-map's 12.
    playFrom("Site");
    std::vector<tagVideoRequest> jobs = queue->GetIncoming();
    jobs.erase(jobs.begin(), jobs.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_EQ(jobs.size(), 3u);
    const struct
    {
        int window;
        const char* device;
        int channel;
    } expected[] = {{0x101, "D1", 0}, {0x102, "D2", 0}, {0x103, "D1", 1}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(jobs[i].kind, 1) << i;
        EXPECT_EQ(jobs[i].phase, 1) << i;
        EXPECT_EQ(jobs[i].priority, 1) << i;
        EXPECT_EQ(jobs[i].windowKey, expected[i].window) << i;
        EXPECT_STREQ(jobs[i].deviceId, expected[i].device) << i;
        EXPECT_EQ(jobs[i].channel, expected[i].channel) << i;
        EXPECT_EQ(jobs[i].stream, 0) << i;
    }
    // A task window is passed over; the third camera runs past the layout.
    live.taskWindow = 0x102;
    playFrom("Site");
    jobs = queue->GetIncoming();
    // Skips the three jobs of the first round as well as the earlier ones.
    jobs.erase(jobs.begin(), jobs.begin() + static_cast<std::ptrdiff_t>(before + 3));
    // Camera 11 takes window 0x101, 0x102 is skipped and 21 takes 0x103. Camera 12 would need
    // index 4, which a layout of four does not have.
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].windowKey, 0x101);
    EXPECT_EQ(jobs[1].windowKey, 0x103);
    EXPECT_STREQ(jobs[1].deviceId, "D2");
    // The live view is a local object, so its slot must be cleared before it is destroyed.
    m_context->SetWindow(SLOT_MANAGE, nullptr);
}

TEST_F(ProbeMapIconEvents, APictureCheck)
{
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the event fires. Its content is no real image; being present is enough here.
    std::ofstream(m_folder / "picture" / "hall.png", std::ios::binary) << "png";
    DorvanClearPostedRequests(m_context->m_dorvan);
    // Mode 4 with the picture present: the switch waits in the list, nothing is asked for.
    QuindoFireEvent(Ctrl(), 12, {CQuindoArg::I4(2), CQuindoArg::I4(4), CQuindoArg::I4(0), CQuindoArg::Str("hall.png"),
                                 CQuindoArg::I4(0), CQuindoArg::I4(0)});
    kavo::test::PumpEvents();
    EXPECT_EQ(std::count(m_map.m_PendingSelect.begin(), m_map.m_PendingSelect.end(), 2), 1);
    // Mode 1 twice for a missing picture: one request.
    QuindoFireEvent(Ctrl(), 12, {CQuindoArg::I4(3), CQuindoArg::I4(1), CQuindoArg::I4(0), CQuindoArg::Str("yard-x.png"),
                                 CQuindoArg::I4(0), CQuindoArg::I4(0)});
    // The same event again: map 3 is already marked in m_MapDownload, and the count below must
    // stay at one.
    QuindoFireEvent(Ctrl(), 12, {CQuindoArg::I4(3), CQuindoArg::I4(1), CQuindoArg::I4(0), CQuindoArg::Str("yard-x.png"),
                                 CQuindoArg::I4(0), CQuindoArg::I4(0)});
    kavo::test::PumpEvents();
    int asked = 0;
    for (const tagLogicMsg& request : Posted())
        if (request.code == 302) {
            ++asked;
            EXPECT_EQ(request.GetInt(4), 3);
            // The first base address of the description (url1 then imgRoot) with the file.
            EXPECT_EQ(request.GetText(48, 256), "http://a/m/yard-x.png|http://b/m/yard-x.png");
        }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m_map.m_MapDownload[3], 1);
}

} // namespace
