// Blind probes of the device state list: its columns and device blocks, the
// alarm cells per kind, alarms arriving, stream rates by the second, device
// states and selection.

#include "organisation/state/DeviceState.h"
#include "organisation/tests/RoutedEvents.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Extends the fake device module with two tables, so that a probe can script what the state list
// is told. Channel alarms stand for alarming now, while the inherited alarmStates stand for armed.
// Rates are kept apart from open streams, because a rate alone must not show. Probes fill the
// tables, create the dialog or send it an event, and read the cells back.
class CRateFakeDorvan : public CTreeFakeDorvan
{
public:
    // Keyed by device id, channel or input number, and alarm kind: 1 loss, 2 external, 3 motion, 4
    // cover.
    std::map<std::tuple<std::string, int, int>, char> channelAlarms;
    std::map<std::pair<std::string, int>, int> rates;

    int GetChannelAlarmState(const char* id, int channel, int kind, char* state, int) override
    {
        // A key that was not scripted answers state 0, and the call still reports success.
        auto it = channelAlarms.find({id, channel, kind});
        *state = it == channelAlarms.end() ? 0 : it->second;
        return 0;
    }
    int GetStreamRate(const char* id, int channel, int, int* value) override
    {
        // Without a scripted rate the caller's value is left as it was, although the call returns
        // 0.
        auto it = rates.find({id, channel});
        if (it != rates.end())
            *value = it->second;
        return 0;
    }
    // Replaces whatever the channel had with one entry, which makes its stream count as open. A
    // rate needs this as well as an entry in rates to reach the list.
    void Open(const std::string& id, int channel) { channels[{id, channel}] = {Entry(id.c_str(), channel, 900, 1, 1)}; }
};

// Images of the list.
enum : int
{
    RECORDER_ON = 0,
    IPC_ON = 1,
    // Images 2 to 13 are the alarm cells, with alarming, off and armed images for each of the four
    // kinds. IsStateImage relies on this unbroken range.
    LOSS_ALARM = 2,
    LOSS_OFF = 3,
    EXTERNAL_ALARM = 4,
    EXTERNAL_OFF = 5,
    MOTION_ALARM = 6,
    MOTION_OFF = 7,
    COVER_ALARM = 8,
    COVER_OFF = 9,
    LOSS_ARMED = 10,
    EXTERNAL_ARMED = 11,
    MOTION_ARMED = 12,
    COVER_ARMED = 13,
    RECORDER_OFF = 14,
    IPC_OFF = 15,
};

// Blocks: R1 rows 0-4, C1 5-9, C2 10-14, R2 15-19.
constexpr int kR1 = 0;
// Within a block the rows are external alarm, rate, motion, cover and loss, at offsets 0 to 4.
// Channel or input n sits in column n + 2, so motion on channel 2 of R1 is row 2, column 4.
constexpr int kC1 = 5;
constexpr int kC2 = 10;
constexpr int kR2 = 15;

// Sets up a directory with four listed devices and two that must be left out, then reads the list
// cell by cell. Creating the dialog is left to the probes, since many must script the fake's
// answers before the list is built.
class ProbeStateList : public testing::Test
{
protected:
    void SetUp() override
    {
        // Registers the common control classes, which the dialog's list control needs before it
        // can be created.
        InitCommonControls();
        m_context = CTestContextBuilder().Directory().Module(&m_module).Build();
        // Stored before Reload below, which builds the directory through it. A probe that wants
        // another directory replaces this function and reloads.
        m_module.fill = [](IFLXmlNode* root) {
            CTreeWorldBuilder b(root);
            IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
            IFLDevice* r1 = b.Device(hq, "R1", "Gate", 6, 100);
            // Clears these three rights for all 32 numbers, so that the lines below grant exactly
            // one right to each of channels 0, 2 and 5, and the input right to input 3 alone.
            for (int n = 0; n < 32; ++n)
                r1->rights.channelLiveView[n] = r1->rights.channelPlayback[n] = r1->rights.alarmInputRight[n] = 0;
            r1->rights.channelLiveView[0] = 1;
            r1->rights.channelPlayback[2] = 1;
            r1->rights.channelThirdRight[5] = 1;
            r1->rights.alarmInputRight[3] = 1;
            b.AlarmInput(r1, 3, "Door");
            b.AlarmInput(r1, 4, "Window"); // no right on input 4
            IFLDevice* c1 = b.Device(hq, "C1", "Lobby", 1, 200, "IPC");
            b.AlarmInput(c1, 0, "Bell");
            b.Device(hq, "C2", "Yard", 1, 300, "ipc");
            b.Device(hq, "R2", "Store", 20, 400);
            // X1 is not listed and ROOT belongs to no department. Neither gets a block, which
            // leaves 4 devices x 5 rows = 20 rows.
            b.Device(hq, "X1", "Hidden", 1, 500)->rights.listed = 0;
            b.Device(root, "ROOT", "Loose", 1, 600);
        };
        GetOrgDirectory(m_context.get())->Reload();
    }
    // Builds the window and then the rows. Answers scripted in the fake before this call show at
    // once, later ones need an event, a timer tick or a refresh.
    void Create()
    {
        ASSERT_TRUE(m_dialog.Create(IDD_DEVICE_STATE, nullptr));
        m_dialog.ReloadDeviceList();
    }
    void TearDown() override
    {
        // The event routing refers to the context, so it is dropped first. The window follows, if
        // the probe created one, and the context goes last.
        m_events.reset();
        if (m_dialog.GetSafeHwnd())
            m_dialog.DestroyWindow();
        m_context.reset();
    }
    // Connects module events to the windows of the context. The callback reloads the directory
    // when the routing asks for it.
    void Route()
    {
        m_events = std::make_unique<CRoutedEvents>(*m_context, [this] {
            return GetOrgDirectory(m_context.get())->Reload();
        });
    }

    int Image(int row, int column)
    {
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iSubItem = column;
        // A preset that is neither a list image nor -1, so a cell that could not be read cannot
        // pass for one without an image.
        item.iImage = -99;
        m_dialog.GetList().GetItem(&item);
        return item.iImage;
    }
    // Tells an alarm cell from an empty one. Probes use it where no cell is expected, whatever
    // value the empty cell holds.
    static bool IsStateImage(int image) { return image >= 2 && image <= 13; }
    std::string Text(int row, int column)
    {
        return kavo::ToNarrow(m_dialog.GetList().GetItemText(row, column).GetString());
    }

    // Declared before the dialog, so the manual timers exist before it and outlive it. Time moves
    // when a probe calls Advance.
    kavo::test::CManualTimers m_timers;
    CRateFakeDorvan m_module;
    CTreeTestApp m_app;
    CTestContext m_context;
    CDeviceState m_dialog;
    std::unique_ptr<CRoutedEvents> m_events;
};

} // namespace

TEST_F(ProbeStateList, ColumnsCaptionAndSlot)
{
    Create();
    CString caption;
    m_dialog.GetWindowText(caption);
    EXPECT_EQ(caption, CString(L"DeviceState"));
    EXPECT_EQ(m_context->GetWindow(SLOT_DEVICE_STATE), &m_dialog);
    CListCtrl& list = m_dialog.GetList();
    EXPECT_EQ(list.GetDlgCtrlID(), 32800);
    auto column = [&](int n) {
        wchar_t text[64] = {};
        LVCOLUMN c{};
        c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        c.pszText = text;
        c.cchTextMax = 64;
        EXPECT_TRUE(list.GetColumn(n, &c)) << n;
        // The mask keeps the alignment bits, so other format flags do not disturb the comparison.
        return std::make_tuple(std::wstring(text), c.fmt & LVCFMT_JUSTIFYMASK, c.cx);
    };
    EXPECT_EQ(column(0), std::make_tuple(std::wstring(L"Devicelist"), LVCFMT_LEFT, 90));
    // The type column widens from 100 to the kind names its rows show.
    EXPECT_EQ(std::get<0>(column(1)), std::wstring(L"Type"));
    EXPECT_GE(std::get<2>(column(1)), 100);
    EXPECT_EQ(column(2), std::make_tuple(std::wstring(L"1"), LVCFMT_CENTER, 40));
    // Headings count from 1 while channel numbers count from 0: column 2 is headed "1" for channel
    // 0, and column 33 is headed "32" for channel 31.
    EXPECT_EQ(column(33), std::make_tuple(std::wstring(L"32"), LVCFMT_CENTER, 40));
    // Columns run from 0 to 33, so asking for index 34 must fail.
    LVCOLUMN none{};
    none.mask = LVCF_WIDTH;
    EXPECT_FALSE(list.GetColumn(34, &none)) << "34 columns";
    const DWORD styles = list.GetExtendedStyle();
    EXPECT_TRUE(styles & LVS_EX_GRIDLINES);
    EXPECT_TRUE(styles & LVS_EX_SUBITEMIMAGES);
    EXPECT_TRUE(styles & LVS_EX_FULLROWSELECT);
}

TEST_F(ProbeStateList, FiveRowsPerListedDevice)
{
    Create();
    EXPECT_EQ(m_dialog.GetList().GetItemCount(), 20) << "unlisted and root devices are left out";
    // The two sets differ in the cover row alone: "Video Cover" for recorders, "VideoCover" for
    // cameras. That one text shows which kind a block was given.
    const char* recorderTypes[] = {"OuterAlarm", "MaLiuInfo", "Moving Detect", "Video Cover", "Video Lose"};
    const char* ipcTypes[] = {"OuterAlarm", "MaLiuInfo", "Moving Detect", "VideoCover", "Video Lose"};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(Text(kR1 + r, 1), recorderTypes[r]);
        EXPECT_EQ(Text(kC1 + r, 1), ipcTypes[r]);
        EXPECT_EQ(Text(kC2 + r, 1), recorderTypes[r]) << "\"ipc\" is a recorder: letter case counts";
    }
    EXPECT_EQ(Text(kR1, 0), "Gate");
    EXPECT_EQ(Text(kC1, 0), "Lobby");
    EXPECT_EQ(Text(kR2, 0), "Store");
    EXPECT_EQ(Image(kR1, 0), RECORDER_ON);
    EXPECT_EQ(Image(kC1, 0), IPC_ON);
    EXPECT_EQ(Image(kC2, 0), RECORDER_ON);
    // The device image and name belong to the block's first row. The rows below carry image -1,
    // and the name column stays empty in the motion row.
    for (int r = 1; r < 5; ++r)
        EXPECT_EQ(Image(kR1 + r, 0), -1) << r;
    EXPECT_EQ(Text(kR1 + 2, 0), "");

    const std::vector<tagDeviceStateList>& rows = m_dialog.Rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].recordType, 1);
    EXPECT_EQ(rows[0].firstRow, 0);
    EXPECT_STREQ(rows[0].deviceId, "R1");
}

TEST_F(ProbeStateList, CellsOnlyWhereTheUserHasRights)
{
    Create();
    // Columns 2, 4 and 7 are channels 0, 2 and 5. They hold the live-view, playback and third
    // right in that order, so any one of the three is enough for a cell.
    for (int column : {2, 4, 7}) {
        EXPECT_EQ(Image(kR1 + 2, column), MOTION_OFF) << column;
        EXPECT_EQ(Image(kR1 + 3, column), COVER_OFF) << column;
        EXPECT_EQ(Image(kR1 + 4, column), LOSS_OFF) << column;
    }
    // Columns 3, 5 and 6 are channels without a right, and column 8 would be channel 6 of a device
    // that has channels 0 to 5.
    for (int column : {3, 5, 6, 8})
        EXPECT_FALSE(IsStateImage(Image(kR1 + 2, column))) << column;
    // External cells follow the input right and not the channel rights: channel 3 has none, yet
    // input 3 in column 5 gets its cell. Channel 0 has one, but there is no input 0, so column 2
    // stays empty.
    EXPECT_EQ(Image(kR1, 5), EXTERNAL_OFF) << "alarm input 3 with its right";
    EXPECT_FALSE(IsStateImage(Image(kR1, 6))) << "alarm input 4 without its right";
    EXPECT_FALSE(IsStateImage(Image(kR1, 2)));
    // The camera: channel 0 in column 2, its alarm input too.
    EXPECT_EQ(Image(kC1 + 4, 2), LOSS_OFF);
    EXPECT_EQ(Image(kC1, 2), EXTERNAL_OFF);
    EXPECT_FALSE(IsStateImage(Image(kC2, 2))) << "a recorder without alarm inputs";
}

TEST_F(ProbeStateList, AlarmingArmedAndNotArmedImagesPerKind)
{
    // Scripted before Create, because the build asks for these states. A channelAlarms entry must
    // give the alarming image and an alarmStates entry the armed one. Kind 1 on channel 0 of R2 is
    // looked for in row 15 + 4, column 2.
    m_module.channelAlarms[{"R2", 0, 1}] = 1;
    m_module.alarmStates[{"R2", 1, 1}] = 1;
    m_module.channelAlarms[{"R2", 2, 3}] = 1;
    m_module.alarmStates[{"R2", 3, 3}] = 1;
    m_module.channelAlarms[{"R2", 4, 4}] = 1;
    m_module.alarmStates[{"R2", 5, 4}] = 1;
    m_module.alarmStates[{"C1", 0, 2}] = 1;
    m_module.channelAlarms[{"R1", 3, 2}] = 1;
    Create();
    EXPECT_EQ(Image(kR2 + 4, 2), LOSS_ALARM);
    EXPECT_EQ(Image(kR2 + 4, 3), LOSS_ARMED);
    EXPECT_EQ(Image(kR2 + 4, 4), LOSS_OFF);
    EXPECT_EQ(Image(kR2 + 2, 4), MOTION_ALARM);
    EXPECT_EQ(Image(kR2 + 2, 5), MOTION_ARMED);
    EXPECT_EQ(Image(kR2 + 3, 6), COVER_ALARM);
    EXPECT_EQ(Image(kR2 + 3, 7), COVER_ARMED);
    EXPECT_EQ(Image(kC1, 2), EXTERNAL_ARMED);
    EXPECT_EQ(Image(kR1, 5), EXTERNAL_ALARM);
}

TEST_F(ProbeStateList, AlarmsMarkOnlyTheirOwnKindOfColumn)
{
    Create();
    // Channel 3 of R1 has no channel right, but alarm input 3 has its right.
    m_dialog.OnAlarm("R1", 3, 1, 3);
    EXPECT_FALSE(IsStateImage(Image(kR1 + 2, 5))) << "a motion alarm of channel 3 changes nothing";
    m_dialog.OnAlarm("R1", 3, 1, 2);
    EXPECT_EQ(Image(kR1, 5), EXTERNAL_ALARM);
    // When an alarm ends, the cell goes back to what the module now says about arming. Input 3 is
    // armed here, so the cell becomes armed and not off.
    m_module.alarmStates[{"R1", 3, 2}] = 1;
    m_dialog.OnAlarm("R1", 3, 0, 2);
    EXPECT_EQ(Image(kR1, 5), EXTERNAL_ARMED) << "the end resets from the armed state";

    m_dialog.OnAlarm("C1", 0, 1, 3);
    EXPECT_EQ(Image(kC1 + 2, 2), MOTION_ALARM);
    m_dialog.OnAlarm("R2", 7, 1, 4);
    EXPECT_EQ(Image(kR2 + 3, 9), COVER_ALARM);
    m_dialog.OnAlarm("R2", 7, 1, 9); // another kind changes nothing
    EXPECT_EQ(Image(kR2 + 4, 9), LOSS_OFF);
    // Channel 7 of R2 is not armed, so the end of its cover alarm brings back the off image.
    m_dialog.OnAlarm("R2", 7, 0, 4);
    EXPECT_EQ(Image(kR2 + 3, 9), COVER_OFF);
}

TEST_F(ProbeStateList, RatesAndTotalsWhenTheListIsBuilt)
{
    // The shown figure is the rate x 8 / 1024: 1024 gives 8, 2048 gives 16 and 4096 gives 32. The
    // device total stands in column 0 of the rate row, here 8 + 16 = 24.
    m_module.Open("R2", 0);
    m_module.rates[{"R2", 0}] = 1024;
    m_module.Open("R2", 19);
    m_module.rates[{"R2", 19}] = 2048;
    m_module.Open("R2", 1);
    // A negative rate leaves the cell empty and adds nothing to the total, even though the stream
    // is open.
    m_module.rates[{"R2", 1}] = -1;
    m_module.rates[{"R2", 2}] = 4096; // a rate without an open stream is not shown
    m_module.Open("C1", 0);
    m_module.rates[{"C1", 0}] = 4096;
    Create();
    EXPECT_EQ(Text(kR2 + 1, 2), "8");
    EXPECT_EQ(Text(kR2 + 1, 21), "16");
    EXPECT_EQ(Text(kR2 + 1, 3), "");
    EXPECT_EQ(Text(kR2 + 1, 4), "");
    EXPECT_EQ(Text(kR2 + 1, 0), "24") << "the total covers every channel";
    EXPECT_EQ(Text(kC1 + 1, 2), "32");
    EXPECT_EQ(Text(kC1 + 1, 0), "32");
    EXPECT_EQ(Text(kR1 + 1, 0), "") << "no stream: an empty total";
}

TEST_F(ProbeStateList, TheTimerRefreshesPlayingRatesAndTheirTotal)
{
    Create();
    // Channel n gets 1024 x (n + 1), which shows as 8 x (n + 1). Channel 19 in column 21 thus
    // shows 160, and the sum is 8 x 210 = 1680.
    for (int n = 0; n < 20; ++n) {
        m_module.Open("R2", n);
        m_module.rates[{"R2", n}] = 1024 * (n + 1);
        m_dialog.UpdatePlayingChannel("R2", 1, n);
    }
    // Reporting a channel that is already held must not add a second record, or its rate could be
    // counted twice.
    m_dialog.UpdatePlayingChannel("R2", 1, 3); // held already
    EXPECT_EQ(m_dialog.Playing().size(), 20u);
    // The rates are set after the list was built, so the cells get them from the timer's tick at
    // 1000 ms.
    m_timers.Advance(1000);
    EXPECT_EQ(Text(kR2 + 1, 2), "8");
    EXPECT_EQ(Text(kR2 + 1, 21), "160");
    // The device's total covers every channel shown, as it does when the list
    // is built (a total of channels 1 to 16 only would leave 17 to 20 out).
    EXPECT_EQ(Text(kR2 + 1, 0), "1680") << "8 x (1 + ... + 20)";
}

TEST_F(ProbeStateList, RateEdgeValues)
{
    Create();
    m_module.Open("R2", 0);
    // Covers an ordinary rate, a zero rate on an open stream, a zero rate without one, and a
    // fraction. 1000 x 8 / 1024 = 7.8 shows as 7, and the total is 16 + 0 + 7 = 23.
    m_module.rates[{"R2", 0}] = 2048;
    m_module.Open("R2", 1);
    m_module.rates[{"R2", 1}] = 0;
    m_module.rates[{"R2", 2}] = 0; // no open stream
    m_module.Open("R2", 3);
    m_module.rates[{"R2", 3}] = 1000; // 7.8: cut toward zero
    for (int n : {0, 1, 2, 3})
        m_dialog.UpdatePlayingChannel("R2", 1, n);
    m_timers.Advance(1000);
    EXPECT_EQ(Text(kR2 + 1, 2), "16");
    EXPECT_EQ(Text(kR2 + 1, 3), "0");
    EXPECT_EQ(Text(kR2 + 1, 4), "");
    EXPECT_EQ(Text(kR2 + 1, 5), "7");
    EXPECT_EQ(Text(kR2 + 1, 0), "23");

    // Channel 1 still answers 0 on an open stream, yet the total becomes empty: a sum of nothing
    // is not shown as "0".
    m_module.rates[{"R2", 0}] = -1;
    m_module.rates[{"R2", 3}] = -1;
    m_timers.Advance(1000);
    EXPECT_EQ(Text(kR2 + 1, 2), "");
    EXPECT_EQ(Text(kR2 + 1, 5), "");
    EXPECT_EQ(Text(kR2 + 1, 0), "") << "nothing left to add up";
}

TEST_F(ProbeStateList, AChannelStillShownElsewhereKeepsItsRate)
{
    Create();
    m_module.Open("R2", 4);
    m_module.rates[{"R2", 4}] = 1024;
    m_dialog.UpdatePlayingChannel("R2", 1, 4);
    m_timers.Advance(1000);
    ASSERT_EQ(Text(kR2 + 1, 6), "8");
    // State 0 reports that one view stopped. The module still has the stream open, so the record
    // and the rate stay. After the entry is erased, the same call removes the record and empties
    // both the cell and the total.
    m_dialog.UpdatePlayingChannel("R2", 0, 4);
    EXPECT_EQ(m_dialog.Playing().size(), 1u);
    EXPECT_EQ(Text(kR2 + 1, 6), "8");
    m_module.channels.erase({"R2", 4});
    m_dialog.UpdatePlayingChannel("R2", 0, 4);
    EXPECT_TRUE(m_dialog.Playing().empty());
    EXPECT_EQ(Text(kR2 + 1, 6), "");
    EXPECT_EQ(Text(kR2 + 1, 0), "");
}

TEST_F(ProbeStateList, DeviceStateEventsThroughTheRouting)
{
    Create();
    Route();
    // Both devices are offline in the module before the first event. C1 must keep its online image
    // until an event covers it, which shows that the routing passes the device id on.
    m_module.deviceStates["R1"] = 0;
    m_module.deviceStates["C1"] = 0;
    m_events->Report(403, 1, 0, "R1");
    EXPECT_EQ(Image(kR1, 0), RECORDER_OFF);
    EXPECT_EQ(Image(kC1, 0), IPC_ON) << "only the named device";
    // An unknown id changes nothing, while the event with an empty id refreshes all devices, and
    // C1 now shows its offline state.
    m_events->Report(403, 1, 0, "NOBODY");
    m_events->Report(403, 0, 0, "");
    EXPECT_EQ(Image(kC1, 0), IPC_OFF);
    m_module.deviceStates["R1"] = 1;
    m_dialog.OnDeviceStateChanged("R1");
    EXPECT_EQ(Image(kR1, 0), RECORDER_ON);
    // C1 is shown offline at this point, so an answer of 5 must leave that image in place.
    m_module.deviceStates["C1"] = 5;
    m_dialog.OnDeviceStateChanged("C1");
    EXPECT_EQ(Image(kC1, 0), IPC_OFF) << "an answer other than 0 and 1 changes nothing";
}

TEST_F(ProbeStateList, SelectDeviceSelectsTheBlocksFirstRow)
{
    Create();
    CListCtrl& list = m_dialog.GetList();
    // Rows 2 and 7 lie in two blocks, so the probe can tell that a selection clears rows outside
    // the chosen block too.
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(7, LVIS_SELECTED, LVIS_SELECTED);
    m_dialog.SelectDevice("NOBODY");
    m_dialog.SelectDevice(nullptr);
    EXPECT_TRUE(list.GetItemState(2, LVIS_SELECTED) & LVIS_SELECTED) << "an unknown device changes nothing";
    m_dialog.SelectDevice("R2");
    EXPECT_FALSE(list.GetItemState(2, LVIS_SELECTED) & LVIS_SELECTED);
    EXPECT_FALSE(list.GetItemState(7, LVIS_SELECTED) & LVIS_SELECTED);
    // Row 15 must have both selection and focus, while the next row of the same block stays
    // unselected.
    EXPECT_EQ(list.GetItemState(kR2, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_FALSE(list.GetItemState(kR2 + 1, LVIS_SELECTED) & LVIS_SELECTED);
}

TEST_F(ProbeStateList, CloseHidesAndKeysAreSwallowed)
{
    Create();
    m_dialog.ShowWindow(SW_SHOW);
    // Escape and Enter would close an ordinary dialog through its default handling. Events are
    // pumped before the check, so that a delayed close would be seen.
    kavo::test::PressKey(m_dialog.GetList().GetSafeHwnd(), VK_ESCAPE);
    kavo::test::PressKey(m_dialog.GetList().GetSafeHwnd(), VK_RETURN);
    kavo::test::PumpEvents();
    EXPECT_TRUE(m_dialog.IsWindowVisible());
    // Closing hides the window without destroying it, so the handle must stay valid.
    m_dialog.SendMessage(WM_CLOSE);
    kavo::test::PumpEvents();
    EXPECT_TRUE(::IsWindow(m_dialog.GetSafeHwnd()));
    EXPECT_FALSE(m_dialog.IsWindowVisible());
}

TEST_F(ProbeStateList, RefreshRowsMarksTheCamerasInputWithoutItsRight)
{
    // Replaces the fixture's directory before the dialog is created. C1 is now the only device, so
    // its block starts at row 0: the external cell is row 0 and the loss cell row 4.
    m_module.fill = [](IFLXmlNode* root) {
        CTreeWorldBuilder b(root);
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        IFLDevice* c1 = b.Device(hq, "C1", "Lobby", 1, 200, "IPC");
        b.AlarmInput(c1, 0, "Bell");
        c1->rights.alarmInputRight[0] = 0;
    };
    GetOrgDirectory(m_context.get())->Reload();
    Create();
    EXPECT_FALSE(IsStateImage(Image(0, 2))) << "no right on input 0: no external cell at first";
    // Scripted after the list was built, so the new images can come from RefreshRows alone.
    m_module.channelAlarms[{"C1", 0, 1}] = 1;
    m_module.alarmStates[{"C1", 0, 2}] = 1;
    m_dialog.RefreshRows();
    EXPECT_EQ(Image(4, 2), LOSS_ALARM);
    EXPECT_EQ(Image(0, 2), EXTERNAL_ARMED) << "the refresh does not test the input's right";
    EXPECT_EQ(Text(0, 0), "Lobby");
}
