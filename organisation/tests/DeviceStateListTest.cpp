// The device state list: which devices are listed and in what order, cells
// by alarm input and right, rates, state answers and the routed arguments.

#include "core/context/SkinColors.h"
#include "organisation/favourites/FavoriteOpen.h"
#include "organisation/state/DevStateShowDlg.h"
#include "organisation/state/DeviceState.h"
#include "organisation/tests/FavoriteTestWorld.h"
#include "organisation/tests/RoutedEvents.h"
#include "organisation/tests/StateFakeDorvan.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Time.h"
#include "testsupport/WorldRoad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// R1 recorder with 3 channels; C1 IPC with alarm input 0 but no right on it;
// C2 IPC without alarm input; R0 directly under the root.
class DeviceStateList : public testing::Test
{
protected:
    void SetUp() override
    {
        InitCommonControls();
        m_context = CTestContextBuilder().Directory().Module(&m_module).Build();
        m_module.fill = [](IFLXmlNode* root) {
            CTreeWorldBuilder builder(root);
            IFLXmlNode* hq = builder.Department(nullptr, 1, "HQ");
            builder.Device(hq, "R1", "Gate", 3, 100);
            IFLDevice* c1 = builder.Device(hq, "C1", "Lobby", 1, 200, "IPC");
            builder.AlarmInput(c1, 0, "Bell");
            c1->rights.alarmInputRight[0] = 0;
            builder.Device(hq, "C2", "Yard", 1, 300, "IPC");
            builder.Device(root, "R0", "Loose", 1, 400);
        };
        GetOrgDirectory(m_context.get())->Reload();
        ASSERT_TRUE(m_dialog.Create(IDD_DEVICE_STATE, nullptr));
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        m_context.reset();
        DorvanUseWorld(nullptr);
    }
    int Image(int row, int column) { return ListCellImage(m_dialog.GetList(), row, column); }
    CString Text(int row, int column) { return m_dialog.GetList().GetItemText(row, column); }

    CStateFakeDorvan m_module;
    CTreeTestApp m_app;
    CTestContext m_context;
    CDeviceState m_dialog;
};

constexpr int kR1 = 0;
constexpr int kC1 = 5;
constexpr int kC2 = 10;

TEST_F(DeviceStateList, DevicesDirectlyUnderTheRootAreNotListed)
{
    m_dialog.ReloadDeviceList();
    EXPECT_EQ(m_dialog.GetList().GetItemCount(), 15);
    for (int row = 0; row < m_dialog.GetList().GetItemCount(); ++row)
        EXPECT_NE(Text(row, 0), L"Loose") << row;
}

// Departments are walked depth first: a sub-department's devices before the department's own.
TEST_F(DeviceStateList, SubDepartmentsComeBeforeTheirDepartmentsDevices)
{
    m_module.fill = [](IFLXmlNode* root) {
        CTreeWorldBuilder builder(root);
        IFLXmlNode* top = builder.Department(nullptr, 1, "Top");
        builder.Device(top, "T1", "Own", 1, 100);
        builder.Device(builder.Department(top, 2, "Sub"), "S1", "Below", 1, 200);
        builder.Device(builder.Department(nullptr, 3, "Next"), "N1", "Later", 1, 300);
    };
    GetOrgDirectory(m_context.get())->Reload();
    m_dialog.ReloadDeviceList();
    ASSERT_EQ(m_dialog.GetList().GetItemCount(), 15);
    EXPECT_EQ(Text(0, 0), L"Below");
    EXPECT_EQ(Text(5, 0), L"Own");
    EXPECT_EQ(Text(10, 0), L"Later");
}

// Selecting a device brings its block's first row to the top, down or up the list.
TEST_F(DeviceStateList, SelectDeviceScrollsItsBlockToTheTop)
{
    m_module.fill = [](IFLXmlNode* root) {
        CTreeWorldBuilder builder(root);
        IFLXmlNode* hq = builder.Department(nullptr, 1, "HQ");
        for (int n = 0; n < 16; ++n)
            builder.Device(hq, std::string("R") + std::to_string(n), std::string("Rec ") + std::to_string(n), 1, 100 + n);
    };
    GetOrgDirectory(m_context.get())->Reload();
    m_dialog.ReloadDeviceList();
    m_dialog.ShowWindow(SW_SHOW);
    CListCtrl& list = m_dialog.GetList();
    ASSERT_LT(list.GetCountPerPage(), 40) << "the list must be able to scroll";
    for (int device : {9, 2, 5}) {
        m_dialog.SelectDevice((std::string("R") + std::to_string(device)).c_str());
        kavo::test::PumpEvents();
        EXPECT_EQ(list.GetTopIndex(), device * 5) << device;
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), device * 5) << device;
    }
    m_dialog.ShowWindow(SW_HIDE);
}

// The camera's external cell needs an alarm input and the right on it, when
// built, refreshed or alarmed alike.
TEST_F(DeviceStateList, IpcExternalCellByAlarmInputAndRight)
{
    m_dialog.ReloadDeviceList();
    const int empty = Image(kC1, 3);
    EXPECT_EQ(Image(kC1, 2), empty) << "no right on input 0: no cell";
    EXPECT_EQ(Image(kC2, 2), empty) << "no alarm input: no cell";
    m_dialog.RefreshRows();
    EXPECT_EQ(Image(kC1, 2), empty) << "nor on refresh";
    EXPECT_EQ(Image(kC2, 2), empty);

    // Alarms by kind on a camera: external only where in use; kind 5 changes nothing; cover is 8.
    m_dialog.OnAlarm("C2", 0, 1, 2);
    EXPECT_EQ(Image(kC2, 2), empty);
    m_dialog.OnAlarm("C1", 0, 1, 2);
    EXPECT_EQ(Image(kC1, 2), empty);
    m_dialog.OnAlarm("C2", 0, 1, 4);
    EXPECT_EQ(Image(kC2 + 3, 2), 8);
    const int before = Image(kC2 + 2, 2);
    m_dialog.OnAlarm("C2", 0, 1, 5);
    EXPECT_EQ(Image(kC2 + 2, 2), before);
    for (int row = kC2; row < kC2 + 5; ++row)
        EXPECT_NE(Image(row, 2), 4) << row;
    // A recorder's block record: an alarm on channel 0 marks its channel-0 column only by kind.
    m_dialog.OnAlarm("R1", 0, 1, 3);
    EXPECT_EQ(Image(kR1 + 2, 2), 6);
}

// An alarm of a camera that ends is reset from the arming of the event's own channel.
TEST_F(DeviceStateList, CameraAlarmEndAsksTheEventsChannel)
{
    m_dialog.ReloadDeviceList();
    m_module.alarmStates[{"C2", 7, 3}] = 1;
    m_dialog.OnAlarm("C2", 7, 1, 3);
    ASSERT_EQ(Image(kC2 + 2, 2), 6);
    m_dialog.OnAlarm("C2", 7, 0, 3);
    EXPECT_EQ(Image(kC2 + 2, 2), 12) << "armed on channel 7";
    m_module.alarmStates.erase({"C2", 7, 3});
    m_module.alarmStates[{"C2", 0, 3}] = 1;
    m_dialog.OnAlarm("C2", 7, 1, 3);
    m_dialog.OnAlarm("C2", 7, 0, 3);
    EXPECT_EQ(Image(kC2 + 2, 2), 7) << "not armed on channel 7";
}

// Rates when the list is built: each cell value × 8 / 1024, the device total from the raw sum.
TEST_F(DeviceStateList, RatesWhenTheListIsBuilt)
{
    m_module.Playing("R1", 0, 1);
    m_module.rates[{"R1", 0}] = 100;
    m_module.Playing("R1", 1, 2);
    m_module.rates[{"R1", 1}] = 100;
    m_module.Playing("R1", 2, 3);
    m_module.rates[{"R1", 2}] = -1;
    m_module.Playing("C1", 0, 4);
    m_module.rates[{"C1", 0}] = 2048;
    m_module.rates[{"C2", 0}] = 2048;  // no stream open
    m_dialog.ReloadDeviceList();
    EXPECT_EQ(Text(kR1 + 1, 2), L"0");
    EXPECT_EQ(Text(kR1 + 1, 3), L"0");
    EXPECT_EQ(Text(kR1 + 1, 4), L"");
    EXPECT_EQ(Text(kR1 + 1, 0), L"1") << "200 × 8 / 1024";
    EXPECT_EQ(Text(kC1 + 1, 2), L"16");
    EXPECT_EQ(Text(kC1 + 1, 0), L"16");
    EXPECT_EQ(Text(kC2 + 1, 2), L"");
    EXPECT_EQ(Text(kC2 + 1, 0), L"");
}

// The timer's rates for a camera: -1 empties its cell and the total; 0 shows "0" only with an open stream.
TEST_F(DeviceStateList, TimerRatesOfACameraAndClosing)
{
    m_dialog.ReloadDeviceList();
    m_module.Playing("C1", 0, 4);
    m_module.rates[{"C1", 0}] = 2048;
    m_dialog.UpdatePlayingChannel("C1", 1, 0);
    m_dialog.RefreshStreamRates();
    EXPECT_EQ(Text(kC1 + 1, 2), L"16");
    EXPECT_EQ(Text(kC1 + 1, 0), L"16");
    m_module.rates[{"C1", 0}] = -1;
    m_dialog.RefreshStreamRates();
    EXPECT_EQ(Text(kC1 + 1, 2), L"");
    EXPECT_EQ(Text(kC1 + 1, 0), L"");
    m_module.rates[{"C1", 0}] = 0;
    m_dialog.RefreshStreamRates();
    EXPECT_EQ(Text(kC1 + 1, 2), L"0");
    m_module.channels.erase({"C1", 0});
    m_dialog.RefreshStreamRates();
    EXPECT_EQ(Text(kC1 + 1, 2), L"");
    m_module.rates[{"C1", 0}] = 2048;
    m_dialog.RefreshStreamRates();
    ASSERT_EQ(Text(kC1 + 1, 2), L"16");
    m_dialog.UpdatePlayingChannel("C1", 0, 0);
    EXPECT_TRUE(m_dialog.Playing().empty());
    EXPECT_EQ(Text(kC1 + 1, 2), L"");
    EXPECT_EQ(Text(kC1 + 1, 0), L"");

    // Channel 0 of a recorder is its block record.
    m_dialog.UpdatePlayingChannel("R1", 1, 0);
    ASSERT_EQ(m_dialog.Playing().size(), 1U);
    EXPECT_EQ(m_dialog.Playing()[0].recordType, CDeviceState::RECORD_RECORDER);
}

// The device image follows an answer of 1 or 0 only.
TEST_F(DeviceStateList, DeviceImageByStateAnswer)
{
    m_dialog.ReloadDeviceList();
    struct Case
    {
        int state;
        int recorderImage;
        int cameraImage;
    };
    for (const Case& c : {Case{0, 14, 15}, Case{1, 0, 1}, Case{2, 0, 1}, Case{-1, 0, 1}}) {
        m_module.deviceStates["R1"] = c.state;
        m_module.deviceStates["C1"] = c.state;
        m_dialog.OnDeviceStateChanged("R1");
        m_dialog.OnDeviceStateChanged("C1");
        EXPECT_EQ(Image(kR1, 0), c.recorderImage) << c.state;
        EXPECT_EQ(Image(kC1, 0), c.cameraImage) << c.state;
        m_module.deviceStates["R1"] = 1;
        m_module.deviceStates["C1"] = 1;
        m_dialog.OnDeviceStateChanged("R1");
        m_dialog.OnDeviceStateChanged("C1");
    }
}

// Through the routing: event 403 names one device only with a first argument
// of 1; an alarm event begins only with 1 at offset 12.
TEST_F(DeviceStateList, RoutedStateAndAlarmArguments)
{
    CRoutedEvents events(*m_context, [this] { return GetOrgDirectory(m_context.get())->Reload(); });
    m_dialog.ReloadDeviceList();
    for (int arg1 : {2, -1}) {
        m_module.deviceStates["R1"] = 0;
        m_module.deviceStates["C1"] = 0;
        events.Report(DORVAN_DEVICE_STATE, arg1, 0, "C1");
        EXPECT_EQ(Image(kR1, 0), 14) << arg1 << ": every device";
        EXPECT_EQ(Image(kC1, 0), 15) << arg1;
        m_module.deviceStates["R1"] = 1;
        m_module.deviceStates["C1"] = 1;
        events.Report(DORVAN_DEVICE_STATE, 0, 0, "");
        ASSERT_EQ(Image(kR1, 0), 0);
    }
    for (int begins : {1, 2, 0}) {
        tagLogicMsg alarm = CRoutedEvents::Event(DORVAN_DEVICE_ALARM, 3, begins, "R1");
        alarm.SetInt(32, 1);
        alarm.SetInt(40, 1);
        events.Report(alarm);
        EXPECT_EQ(Image(kR1 + 2, 3), begins == 1 ? 6 : 7) << begins;
    }
}

} // namespace
