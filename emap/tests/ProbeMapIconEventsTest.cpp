#include "emap/tests/MapTestWorld.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace {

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
        d1.channels = {{0, "Gate", 11, "1"}, {1, "Back", 12, "3"}};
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
        DorvanRunPending(m_context->m_dorvan);
        GetOrgDirectory(m_context.get())->Reload();
        WriteMaps();
        m_map.ShowMap();
    }

    HWND Ctrl() { return m_map.GetMapCtrl().GetSafeHwnd(); }

    std::string Selected()
    {
        HTREEITEM item = m_map.GetTree().GetSelectedItem();
        return item ? kavo::ToNarrow(m_map.GetTree().GetItemText(item).GetString()) : std::string();
    }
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
    EXPECT_EQ(QuindoActOnIcon(Ctrl(), "21", "hover"), "Device Name:Lobby IPC\r\nIP:10.0.0.6\r\nDevice Type:IPC\r\n");
}

TEST_F(ProbeMapIconEvents, AnAlarmHostTipIsTypedHost)
{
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
    int32_t answer = 77;
    QuindoFireEvent(Ctrl(), 14, {CQuindoArg::Str("D2"), CQuindoArg::OutI4(&answer)});
    EXPECT_EQ(answer, 2);
    QuindoFireEvent(Ctrl(), 14, {CQuindoArg::Str("D1"), CQuindoArg::OutI4(&answer)});
    EXPECT_EQ(answer, 1);
    answer = 77;
    QuindoFireEvent(Ctrl(), 14, {CQuindoArg::Str("NOPE"), CQuindoArg::OutI4(&answer)});
    EXPECT_EQ(answer, 77);
}

TEST_F(ProbeMapIconEvents, ARightClickRemembersTheChannelToSend)
{
    kavo::test::CScopedMenuAnswer none(0u);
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
    QuindoFireEvent(Ctrl(), 5, {CQuindoArg::I2(2), CQuindoArg::I2(0)});
    kavo::test::PumpEvents();
    EXPECT_EQ(Selected(), "Hall");
    QuindoFireEvent(Ctrl(), 1, {CQuindoArg::I4(0), CQuindoArg::Bstr(L"12")});
    kavo::test::PumpEvents();
    EXPECT_EQ(Selected(), "Back");
}

TEST_F(ProbeMapIconEvents, APictureCheck)
{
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
