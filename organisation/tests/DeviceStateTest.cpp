#include "organisation/state/DeviceState.h"
#include "core/language/InitLanguage.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "toolkit/ColumnFit.h"
#include "organisation/tests/RoutedEvents.h"
#include "organisation/tests/StateFakeDorvan.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "testsupport/WorldRoad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace {

enum Image : int
{
    LOSS_ALARM = 2,
    LOSS_OFF = 3,
    EXTERNAL_ALARM = 4,
    EXTERNAL_OFF = 5,
    MOTION_ALARM = 6,
    MOTION_OFF = 7,
    COVER_OFF = 9,
    LOSS_ARMED = 10,
    EXTERNAL_ARMED = 11,
};

// A context on the fake service and a created list over this world:
// recorder R1 (channels 0-5, rights on 0, 2 and 5 and on alarm input 3),
// IP camera C1 with alarm input 0, "ipc" C2 (a recorder, since case
// matters), recorder R2 with 20 channels, and an unlisted device.
class DeviceStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitCommonControls();
        m_context = CTestContextBuilder().Directory().Module(&m_module).Build();
        m_module.fill = [](IFLXmlNode* root) {
            CTreeWorldBuilder builder(root);
            IFLXmlNode* department = builder.Department(nullptr, 1, "HQ");
            IFLDevice* r1 = builder.Device(department, "R1", "Gate", 6, 100);
            for (int n = 0; n < 32; ++n)
                r1->rights.channelLiveView[n] = r1->rights.channelPlayback[n] = r1->rights.alarmInputRight[n] = 0;
            r1->rights.channelLiveView[0] = r1->rights.channelPlayback[2] = r1->rights.channelThirdRight[5] = 1;
            r1->rights.alarmInputRight[3] = 1;
            builder.AlarmInput(r1, 3, "Door");
            IFLDevice* c1 = builder.Device(department, "C1", "Lobby", 1, 200, "IPC");
            builder.AlarmInput(c1, 0, "Bell");
            builder.Device(department, "C2", "Yard", 1, 300, "ipc");
            builder.Device(department, "R2", "Store", 20, 400);
            builder.Device(department, "X1", "Hidden", 1, 500)->rights.listed = 0;
        };
        GetOrgDirectory(m_context.get())->Reload();
        ASSERT_TRUE(m_dialog.Create(IDD_DEVICE_STATE, nullptr));
        m_dialog.ReloadDeviceList();
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        m_context.reset();
        DorvanUseWorld(nullptr);
    }

    int Image(int row, int column) { return ListCellImage(m_dialog.GetList(), row, column); }
    CString Text(int row, int column) { return m_dialog.GetList().GetItemText(row, column); }
    void ExpectTypeColumnHoldsItsRows();

    CStateFakeDorvan m_module;
    CTreeTestApp m_app;
    CTestContext m_context;
    CDeviceState m_dialog;
};

// Blocks: R1 rows 0-4, C1 5-9, C2 10-14, R2 15-19.
constexpr int kR1 = 0;
constexpr int kC1 = 5;
constexpr int kC2 = 10;
constexpr int kR2 = 15;

} // namespace

TEST_F(DeviceStateTest, BlocksOfFiveRowsWithCellsOnlyWhereTheUserHasRights)
{
    EXPECT_EQ(m_context->GetWindow(SLOT_DEVICE_STATE), &m_dialog);
    ASSERT_EQ(m_dialog.GetList().GetItemCount(), 20);
    EXPECT_EQ(Text(kR1, 0), L"Gate");
    EXPECT_EQ(Text(kR1 + 3, 1), L"Video Cover");
    EXPECT_EQ(Text(kC1 + 3, 1), L"VideoCover");
    EXPECT_EQ(Text(kC2 + 3, 1), L"Video Cover");
    EXPECT_EQ(Image(kR1, 0), 0);
    EXPECT_EQ(Image(kC1, 0), 1);
    EXPECT_EQ(Image(kC2, 0), 0);

    const int empty = Image(kR1 + 4, 33);
    for (int column : {2, 4, 7})
        EXPECT_EQ(Image(kR1 + 4, column), LOSS_OFF) << column;
    for (int column : {3, 5, 6, 8})
        EXPECT_EQ(Image(kR1 + 4, column), empty) << column;
    EXPECT_EQ(Image(kR1, 5), EXTERNAL_OFF);  // alarm input 3
    EXPECT_EQ(Image(kC1, 2), EXTERNAL_OFF);

    // Records: recorder block, its channel and input columns, in order.
    const auto& rows = m_dialog.Rows();
    ASSERT_GE(rows.size(), 6U);
    EXPECT_EQ(rows[0].recordType, CDeviceState::RECORD_RECORDER);
    EXPECT_EQ(rows[3].index, 5);
    EXPECT_EQ(rows[4].recordType, CDeviceState::RECORD_ALARM_INPUT);
    EXPECT_EQ(rows[5].recordType, CDeviceState::RECORD_IPC);
    EXPECT_EQ(rows[5].hasAlarmInput, 1);
}

// In the shipped languages: "Motion Detection" is wider than the type column's own width.
// As created, before any device is listed: the columns keep their own widths
// (the device and type columns widen only to the names a fill brings).
TEST_F(DeviceStateTest, CaptionColumnsAndListStylesAsCreated)
{
    m_dialog.DestroyWindow();
    ASSERT_TRUE(m_dialog.Create(IDD_DEVICE_STATE, nullptr));
    CString caption;
    m_dialog.GetWindowText(caption);
    EXPECT_EQ(caption, CString(L"DeviceState"));
    CListCtrl& list = m_dialog.GetList();
    EXPECT_EQ(list.GetDlgCtrlID(), 32800);
    auto column = [&](int n) {
        wchar_t text[64] = {};
        LVCOLUMN c{};
        c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        c.pszText = text;
        c.cchTextMax = 64;
        EXPECT_TRUE(list.GetColumn(n, &c)) << n;
        return std::make_tuple(std::wstring(text), c.fmt & LVCFMT_JUSTIFYMASK, c.cx);
    };
    EXPECT_EQ(column(0), std::make_tuple(std::wstring(L"Devicelist"), LVCFMT_LEFT, 90));
    EXPECT_EQ(column(1), std::make_tuple(std::wstring(L"Type"), LVCFMT_LEFT, 100));
    EXPECT_EQ(column(2), std::make_tuple(std::wstring(L"1"), LVCFMT_CENTER, 40));
    EXPECT_EQ(column(33), std::make_tuple(std::wstring(L"32"), LVCFMT_CENTER, 40));
    LVCOLUMN none{};
    none.mask = LVCF_WIDTH;
    EXPECT_FALSE(list.GetColumn(34, &none)) << "34 columns";
    const DWORD styles = list.GetExtendedStyle();
    EXPECT_TRUE(styles & LVS_EX_GRIDLINES);
    EXPECT_TRUE(styles & LVS_EX_SUBITEMIMAGES);
    EXPECT_TRUE(styles & LVS_EX_FULLROWSELECT);
}

// The window has a sizing border: the list follows its size, so a window
// made larger shows more rows, not an empty band beside and below them.
TEST_F(DeviceStateTest, TheListFillsTheWindowResizedByTheUser)
{
    for (const SIZE size : {SIZE{1100, 650}, SIZE{400, 250}}) {
        m_dialog.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CRect client;
        m_dialog.GetClientRect(&client);
        CRect list;
        m_dialog.GetList().GetWindowRect(&list);
        m_dialog.ScreenToClient(&list);
        EXPECT_EQ(std::make_tuple(list.left, list.top, list.right, list.bottom),
                  std::make_tuple(client.left, client.top, client.right, client.bottom))
            << size.cx << " x " << size.cy;
    }
}

TEST_F(DeviceStateTest, TypeColumnHoldsTheKindNamesOfItsRows)
{
    for (int code : {2, 1}) {
        CInitLanguage* language = CInitLanguage::GetInstance();
        language->Init(CString((std::string(std::getenv("KAVO_BIN_DIR")) + "/").c_str()));
        language->SetLanguage(code);
        m_dialog.DestroyWindow();
        ASSERT_TRUE(m_dialog.Create(IDD_DEVICE_STATE, nullptr));
        m_dialog.ReloadDeviceList();
        CInitLanguage::DeleteInstance();
        ExpectTypeColumnHoldsItsRows();
    }
}

void DeviceStateTest::ExpectTypeColumnHoldsItsRows()
{
    CListCtrl& list = m_dialog.GetList();
    ASSERT_GT(list.GetItemCount(), 0);
    CClientDC dc(&list);
    if (list.GetFont())
        dc.SelectObject(list.GetFont());
    for (int row = 0; row < list.GetItemCount(); ++row) {
        const CString kind = Text(row, 1);
        EXPECT_GE(list.GetColumnWidth(1), dc.GetTextExtent(kind).cx + kColumnTextMargin + 16) << "room for the icon too, "
            << kavo::ToNarrow(std::wstring_view(kind.GetString(), static_cast<std::size_t>(kind.GetLength())), CP_UTF8);
    }
}

// The names are measured as their blocks come, a slice at a time: the
// device column holds the widest of the whole fill, wherever it stands.
TEST_F(DeviceStateTest, DeviceColumnHoldsTheWidestNameOfTheFill)
{
    const char* const names[] = {"Gate", "Barrier IPC at the north gate 2", "Yard"};
    m_module.fill = [&names](IFLXmlNode* root) {
        CTreeWorldBuilder builder(root);
        IFLXmlNode* department = builder.Department(nullptr, 1, "HQ");
        for (int i = 0; i < 3; ++i)
            builder.Device(department, ("D" + std::to_string(i)).c_str(), names[i], 1, 100 * (i + 1));
    };
    GetOrgDirectory(m_context.get())->Reload();
    m_dialog.ReloadDeviceList();
    CListCtrl& list = m_dialog.GetList();
    ASSERT_EQ(list.GetItemCount(), 15);
    CClientDC dc(&list);
    if (list.GetFont())
        dc.SelectObject(list.GetFont());
    EXPECT_GE(list.GetColumnWidth(0), dc.GetTextExtent(CString(L"Barrier IPC at the north gate 2")).cx +
                                          kColumnTextMargin + 16);
}

TEST_F(DeviceStateTest, AlarmsMarkTheCellsOfTheirKind)
{
    // Motion on channel 3, where only the alarm input has a right: nothing.
    m_dialog.OnAlarm("R1", 3, 1, 3);
    EXPECT_EQ(Image(kR1 + 2, 5), Image(kR1 + 2, 33));
    m_dialog.OnAlarm("R1", 3, 1, 2);
    EXPECT_EQ(Image(kR1, 5), EXTERNAL_ALARM);
    m_dialog.OnAlarm("R1", 2, 1, 1);
    EXPECT_EQ(Image(kR1 + 4, 4), LOSS_ALARM);
    m_dialog.OnAlarm("C1", 7, 1, 3);
    EXPECT_EQ(Image(kC1 + 2, 2), MOTION_ALARM);

    // Ending: back to armed or not armed.
    m_module.alarmStates[{"R1", 2, 1}] = 1;
    m_dialog.OnAlarm("R1", 2, 0, 1);
    EXPECT_EQ(Image(kR1 + 4, 4), LOSS_ARMED);
    m_dialog.OnAlarm("R1", 3, 0, 2);
    EXPECT_EQ(Image(kR1, 5), EXTERNAL_OFF);

    // A full refresh asks the module again.
    m_module.channelAlarms[{"R1", 0, 1}] = 1;
    m_module.alarmStates[{"C1", 0, 2}] = 1;
    m_dialog.RefreshRows();
    EXPECT_EQ(Image(kR1 + 4, 2), LOSS_ALARM);
    EXPECT_EQ(Image(kC1, 2), EXTERNAL_ARMED);
    EXPECT_EQ(Image(kC1 + 3, 2), COVER_OFF);
}

TEST_F(DeviceStateTest, DeviceStateImages)
{
    m_module.deviceStates["C1"] = 0;
    m_dialog.OnDeviceStateChanged("C1");
    EXPECT_EQ(Image(kC1, 0), 15);
    m_dialog.OnDeviceStateChanged("nobody");
    m_module.deviceStates["R1"] = 0;
    m_dialog.RefreshAllStates();
    EXPECT_EQ(Image(kR1, 0), 14);
    EXPECT_EQ(Image(kR2, 0), 0);
    m_module.ready = false;  // not ready: every device offline
    m_dialog.RefreshAllStates();
    EXPECT_EQ(Image(kR2, 0), 14);
}

TEST_F(DeviceStateTest, RatesOfPlayingChannelsEverySecond)
{
    m_module.Playing("R1", 2, 9);
    m_module.rates[{"R1", 2}] = 2048;
    m_module.Playing("R1", 5, 10);
    m_module.rates[{"R1", 5}] = 0;
    m_module.rates[{"R1", 0}] = 0;  // no stream open
    for (int channel : {2, 5, 0})
        m_dialog.UpdatePlayingChannel("R1", true, channel);
    m_dialog.UpdatePlayingChannel("R1", true, 2);
    EXPECT_EQ(m_dialog.Playing().size(), 3U);
    m_dialog.RefreshStreamRates();
    EXPECT_EQ(Text(kR1 + 1, 4), L"16");
    EXPECT_EQ(Text(kR1 + 1, 7), L"0");
    EXPECT_EQ(Text(kR1 + 1, 2), L"");
    EXPECT_EQ(Text(kR1 + 1, 0), L"16");

    // A rate the service cannot give empties its cell and leaves the total
    // (channel 5's "0" still counts).
    m_module.rates[{"R1", 2}] = -1;
    m_dialog.RefreshStreamRates();
    EXPECT_EQ(Text(kR1 + 1, 4), L"");
    EXPECT_EQ(Text(kR1 + 1, 0), L"0");
    m_module.rates[{"R1", 2}] = 2048;
    m_dialog.RefreshStreamRates();

    // Closing a window whose channel plays in another keeps everything.
    m_dialog.UpdatePlayingChannel("R1", false, 2);
    EXPECT_EQ(m_dialog.Playing().size(), 3U);
    m_module.channels.erase({"R1", 2});
    m_dialog.UpdatePlayingChannel("R1", false, 2);
    EXPECT_EQ(m_dialog.Playing().size(), 2U);
    EXPECT_EQ(Text(kR1 + 1, 4), L"");
    EXPECT_EQ(Text(kR1 + 1, 0), L"");
}

TEST_F(DeviceStateTest, DeviceTotalCoversAllChannels)
{
    for (int channel = 0; channel < 20; ++channel) {
        m_module.Playing("R2", channel, channel + 1);
        m_module.rates[{"R2", channel}] = 2048;
        m_dialog.UpdatePlayingChannel("R2", true, channel);
    }
    m_dialog.RefreshStreamRates();
    EXPECT_EQ(Text(kR2 + 1, 21), L"16");
    EXPECT_EQ(Text(kR2 + 1, 0), L"320");

    // A rebuilt list forgets the old blocks' playing records.
    m_dialog.ReloadDeviceList();
    EXPECT_TRUE(m_dialog.Playing().empty());
    EXPECT_EQ(Text(kR2 + 1, 0), L"320");  // the rates were there when the list was built
}

TEST_F(DeviceStateTest, SelectDeviceSelectsTheBlocksFirstRowOnly)
{
    CListCtrl& list = m_dialog.GetList();
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    m_dialog.SelectDevice("nobody");
    m_dialog.SelectDevice(nullptr);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
    m_dialog.SelectDevice("R2");
    EXPECT_EQ(list.GetSelectedCount(), 1U);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), kR2);
}

namespace {

// The list as the routing table reaches it: events of the device service
// through the event window, the directory reloaded for real.
class DeviceStateEvents : public DeviceStateTest
{
protected:
    void SetUp() override
    {
        DeviceStateTest::SetUp();
        m_events = std::make_unique<CRoutedEvents>(*m_context, [this] {
            return GetOrgDirectory(m_context.get())->Reload();
        });
    }
    void TearDown() override
    {
        m_events.reset();
        DeviceStateTest::TearDown();
    }

    std::unique_ptr<CRoutedEvents> m_events;
};

} // namespace

TEST_F(DeviceStateEvents, StateAlarmAndReloadEventsKeepTheListCurrent)
{
    m_module.deviceStates["C1"] = 0;
    m_module.deviceStates["R1"] = 0;
    m_events->Report(DORVAN_DEVICE_STATE, 1, 0, "C1");
    EXPECT_EQ(Image(kC1, 0), 15);
    EXPECT_EQ(Image(kR1, 0), 0) << "only the named device";
    m_events->Report(DORVAN_DEVICE_STATE, 0, 0, "");
    EXPECT_EQ(Image(kR1, 0), 14);

    // A motion alarm begins on the camera (offsets 8 kind, 12 begins, 32 channel, 40 device class).
    tagLogicMsg alarm = CRoutedEvents::Event(DORVAN_DEVICE_ALARM, 3, 1, "C1");
    alarm.SetInt(32, 0);
    alarm.SetInt(40, 1);
    m_events->Report(alarm);
    EXPECT_EQ(Image(kC1 + 2, 2), MOTION_ALARM);

    // The engine's states changed: every cell is asked again.
    m_module.channelAlarms[{"R1", 0, 1}] = 1;
    m_events->Report(DORVAN_ALARM_STATES_CHANGED);
    EXPECT_EQ(Image(kR1 + 4, 2), LOSS_ALARM);

    // The organisation changed: the list is built again from the directory.
    auto fill = m_module.fill;
    m_module.fill = [fill](IFLXmlNode* root) {
        fill(root);
        CTreeWorldBuilder builder(root);
        builder.Device(builder.Department(nullptr, 2, "Yard"), "R3", "Yard gate", 1, 600);
    };
    m_events->Report(DORVAN_ORGANISATION_CHANGED);
    ASSERT_EQ(m_dialog.GetList().GetItemCount(), 25);
    EXPECT_EQ(Text(20, 0), L"Yard gate");
}

TEST_F(DeviceStateEvents, ClosedListIsLeftAloneByEveryEvent)
{
    m_dialog.DestroyWindow();
    ASSERT_EQ(m_context->GetWindow(SLOT_DEVICE_STATE), &m_dialog) << "the slot stays set";
    tagLogicMsg alarm = CRoutedEvents::Event(DORVAN_DEVICE_ALARM, 3, 1, "C1");
    for (const tagLogicMsg& event :
         {CRoutedEvents::Event(DORVAN_DEVICE_STATE, 1, 0, "C1"), CRoutedEvents::Event(DORVAN_DEVICE_STATE),
          alarm, CRoutedEvents::Event(DORVAN_ALARM_STATES_CHANGED), CRoutedEvents::Event(DORVAN_ORGANISATION_CHANGED)})
        m_events->Report(event);
    EXPECT_FALSE(m_dialog.GetSafeHwnd());
}

TEST_F(DeviceStateTest, CloseOnlyHidesKeysAreSwallowedAndTheTimerRefreshesThePlayingRates)
{
    m_dialog.ShowWindow(SW_SHOW);
    for (UINT key : {VK_ESCAPE, VK_RETURN})
        kavo::test::PressKey(m_dialog.GetList().GetSafeHwnd(), key);
    kavo::test::PumpEvents();
    EXPECT_TRUE(m_dialog.IsWindowVisible()) << "Esc and Enter leave it open";

    m_module.Playing("R1", 2, 9);
    m_module.rates[{"R1", 2}] = 2048;
    m_dialog.UpdatePlayingChannel("R1", true, 2);
    m_dialog.SendMessage(WM_TIMER, CDeviceState::kRateTimer);
    EXPECT_EQ(Text(kR1 + 1, 4), L"16");

    m_dialog.SendMessage(WM_CLOSE);
    EXPECT_FALSE(m_dialog.IsWindowVisible());
    EXPECT_TRUE(m_dialog.GetSafeHwnd()) << "closing only hides it";
}
