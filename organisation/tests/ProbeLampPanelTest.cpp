// Blind probes of the device state lamp panel: its labels and lamps, the
// section layout, the lamps' three looks from a report, and its polling.

#include "organisation/state/DevStateShowDlg.h"
#include "organisation/tests/RoutedEvents.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the module behind the panel: it logs each device state request in order and
// answers with accept. A null id is logged as "(all)", so it can't be confused with an empty id,
// which would be logged as "".
class CPollFakeDorvan : public CTreeFakeDorvan
{
public:
    std::vector<std::string> requests;
    // When false, a request is refused but still logged, because the push comes before the return.
    bool accept = true;
    bool RequestDeviceState(const char* deviceId) override
    {
        requests.push_back(deviceId ? deviceId : "(all)");
        return accept;
    }
};

// The values index sectionLabels and channelLamps and also feed SectionOffset, so their order has
// to match both the panel's arrays and the report's layout.
enum Section : int
{
    RECORDING = 0,
    MOTION = 1,
    COVER = 2,
    LOSS = 3,
    EXTERNAL = 4
};

// Left edges of the eight lamp columns in client pixels. Lamps are 17 wide and touch each other
// within a group of four; the step from 65 to 91 leaves a gap of 9 between the two groups.
constexpr int kColumns[8] = {14, 31, 48, 65, 91, 108, 125, 142};

class ProbeLampPanel : public testing::Test
{
protected:
    void SetUp() override
    {
        InitCommonControls();
        // The context comes before the panel, which the first test then finds in the context's
        // SLOT_DEV_STATE_SHOW.
        m_context = CTestContextBuilder().Module(&m_module).Build();
        m_parent.CreateEx(0, AfxRegisterWndClass(0), L"live", WS_POPUP, CRect(0, 0, 200, 600), nullptr, 0);
        ASSERT_TRUE(m_panel.Create(IDD_DEV_STATE_SHOW, &m_parent));
        m_parent.ShowWindow(SW_SHOW);
        m_panel.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // Reverse order of use: the event routing was built over the context, and both windows go
        // while the context still exists. The panel goes before its parent, since destroying a
        // parent window destroys its children too.
        m_events.reset();
        m_panel.DestroyWindow();
        m_parent.DestroyWindow();
        m_context.reset();
    }

    static std::vector<unsigned char> Report(const char* name)
    {
        // Layout in bytes: the name at 0, five sections of 32 four-byte channel states from 160 to
        // 799, then three device states at 800, 804 and 808, which makes 812. Zero filling gives
        // every state the value 0 until SetState changes it, and name with its terminator must fit
        // in the first 160 bytes.
        std::vector<unsigned char> block(812, 0);
        std::strcpy(reinterpret_cast<char*>(block.data()), name);
        return block;
    }
    static void SetState(std::vector<unsigned char>& block, int offset, int32_t state)
    {
        // Copied bytewise, so the offset needs no alignment; it must leave four bytes before the
        // end, so 808 is the highest usable one.
        std::memcpy(&block[offset], &state, 4);
    }
    // Offsets of the five channel sections and the three device states.
    static int SectionOffset(int section) { return 160 + 128 * section; }

    // Channels count from 1 as on screen, the lamp array from 0, so channel must be 1 to 32.
    CxSkinButton& Lamp(int section, int channel) { return m_panel.Skin().channelLamps[section][channel - 1]; }
    CxSkinButton& DeviceLamp(int n) { return m_panel.Skin().deviceLamps[n]; }
    // Gives the rectangle relative to the panel's client area, so the result doesn't depend on
    // where the panel sits on the screen. As text it compares directly with Rect, and a failure
    // prints both sets of edges.
    std::string Place(CWnd& window)
    {
        CRect r;
        window.GetWindowRect(&r);
        m_panel.ScreenToClient(&r);
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    static std::string Rect(int l, int t, int r, int b)
    {
        return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b);
    }
    // Reads the window's own style bit. IsWindowVisible would also depend on the parents being
    // visible.
    static bool Shown(CWnd& window) { return (window.GetStyle() & WS_VISIBLE) != 0; }
    std::string Title() { return kavo::ToNarrow(m_panel.Skin().titleLabel.GetText().GetString()); }

    // Declared before the panel, so it exists before the panel is constructed and is destroyed
    // after it.
    kavo::test::CManualTimers m_timers;
    CPollFakeDorvan m_module;
    CTestContext m_context;
    CWnd m_parent;
    CDevStateShowDlg m_panel;
    std::unique_ptr<CRoutedEvents> m_events;
};

} // namespace

TEST_F(ProbeLampPanel, LabelsAndLampsWhereTheTableSetsThem)
{
    EXPECT_EQ(m_context->GetWindow(SLOT_DEV_STATE_SHOW), &m_panel);
    EXPECT_EQ(Place(m_panel.Skin().titleLabel), Rect(29, 8, 145, 21));
    EXPECT_EQ(m_panel.Skin().titleLabel.m_clrStaticText, RGB(255, 255, 255));
    EXPECT_EQ(Title(), "");
    const char* keys[5] = {"DevShowRecord", "DevShowDetect", "DevShowCover", "DevShowLoss", "DevShowExternal"};
    for (int s = 0; s < 5; ++s) {
        CStaticEx& label = m_panel.Skin().sectionLabels[s];
        // Sections repeat every 89 pixels, so the last label, s = 4, runs from 80 + 356 = 436 to
        // 449.
        EXPECT_EQ(Place(label), Rect(63, 80 + 89 * s, 115, 93 + 89 * s)) << s;
        EXPECT_EQ(kavo::ToNarrow(label.GetText().GetString()), keys[s]);
        EXPECT_EQ(label.m_clrStaticText, RGB(255, 255, 255));
    }
    EXPECT_EQ(DeviceLamp(0).GetDlgCtrlID(), 5291);
    EXPECT_EQ(DeviceLamp(1).GetDlgCtrlID(), 5292);
    EXPECT_EQ(DeviceLamp(2).GetDlgCtrlID(), 5293);
    EXPECT_EQ(Place(DeviceLamp(0)), Rect(20, 30, 64, 65));
    EXPECT_EQ(Place(DeviceLamp(1)), Rect(64, 30, 111, 65));
    EXPECT_EQ(Place(DeviceLamp(2)), Rect(111, 30, 156, 65));
    // The first section's ids follow directly on the device lamps' 5291 to 5293, while the later
    // sections start 70 apart from 5360. A lamp id therefore can't be computed from the section
    // number with one formula.
    const int firstIds[5] = {5294, 5360, 5430, 5500, 5570};
    const int tops[5] = {100, 189, 278, 367, 456};
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(Lamp(s, 1).GetDlgCtrlID(), firstIds[s]) << s;
        EXPECT_EQ(Lamp(s, 32).GetDlgCtrlID(), firstIds[s] + 31) << s;
        EXPECT_EQ(Place(Lamp(s, 1)), Rect(14, tops[s], 31, tops[s] + 17)) << s;
        EXPECT_EQ(Place(Lamp(s, 5)), Rect(91, tops[s], 108, tops[s] + 17)) << s;
        // Channel 32 has the zero-based index 31: column 31 % 8 = 7 gives x = 142, and row 31 / 8
        // = 3 gives 3 * 17 = 51 below the section's top.
        EXPECT_EQ(Place(Lamp(s, 32)), Rect(142, tops[s] + 51, 159, tops[s] + 68)) << s;
    }
    EXPECT_EQ(Lamp(RECORDING, 7).m_bDownOnPress, 0);
    EXPECT_EQ(DeviceLamp(2).m_clrCaption, RGB(255, 255, 255));
    EXPECT_EQ(m_panel.VisibleSections(), 5);
    EXPECT_EQ(m_panel.PollCount(), 0);
    EXPECT_STREQ(m_panel.PollDeviceId(), "");
}

// Hidden sections take up no room: the shown ones close up from the top in section order, each
// keeping its height of 89.
TEST_F(ProbeLampPanel, MotionAndExternalSectionsOnly)
{
    // One switch per section, in the order of Section. External is the second one shown, so its
    // label moves from 436 up to 80 + 89 = 169.
    m_panel.LayoutSections(LampSwitchArray{0, 1, 0, 0, 1});
    EXPECT_EQ(m_panel.VisibleSections(), 2);
    CStaticEx& motion = m_panel.Skin().sectionLabels[MOTION];
    CStaticEx& external = m_panel.Skin().sectionLabels[EXTERNAL];
    EXPECT_TRUE(Shown(motion));
    EXPECT_EQ(Place(motion), Rect(63, 80, 115, 93));
    EXPECT_TRUE(Shown(external));
    EXPECT_EQ(Place(external), Rect(63, 169, 115, 182));
    for (int s : {RECORDING, COVER, LOSS}) {
        EXPECT_FALSE(Shown(m_panel.Skin().sectionLabels[s])) << s;
        for (int channel = 1; channel <= 32; ++channel)
            ASSERT_FALSE(Shown(Lamp(s, channel))) << s << "/" << channel;
    }
    for (int channel = 1; channel <= 32; ++channel) {
        // Channel 12, for example, has j = 11: column 3 gives x = 65, and row 1 gives y = 117.
        const int j = channel - 1;
        const int x = kColumns[j % 8];
        const int y = 100 + 17 * (j / 8);
        EXPECT_TRUE(Shown(Lamp(MOTION, channel))) << channel;
        EXPECT_EQ(Place(Lamp(MOTION, channel)), Rect(x, y, x + 17, y + 17)) << channel;
        if (channel <= 16) {
            EXPECT_TRUE(Shown(Lamp(EXTERNAL, channel))) << channel;
            EXPECT_EQ(Place(Lamp(EXTERNAL, channel)), Rect(x, y + 89, x + 17, y + 106)) << channel;
        } else {
            EXPECT_FALSE(Shown(Lamp(EXTERNAL, channel))) << "inputs 17 to 32 stay hidden: " << channel;
        }
    }
    // The device lamps belong to no section, so the switches leave them visible.
    for (int n = 0; n < 3; ++n)
        EXPECT_TRUE(Shown(DeviceLamp(n)));

    m_panel.LayoutSections(LampSwitchArray{0, 0, 0, 0, 0});
    EXPECT_EQ(m_panel.VisibleSections(), 0);
    EXPECT_FALSE(Shown(motion));
    EXPECT_FALSE(Shown(Lamp(MOTION, 1)));
    EXPECT_FALSE(Shown(Lamp(EXTERNAL, 1)));
}

// State 0 disables a lamp and unchecks it, 1 enables and checks it, and the other values tried, 2
// and 7, leave it enabled but unchecked.
TEST_F(ProbeLampPanel, AReportSetsTheThreeLooks)
{
    std::vector<unsigned char> block = Report("Gate");
    // Channel 5 is entry 4 of its section, four bytes each: 160 + 16 = 176.
    SetState(block, SectionOffset(RECORDING) + 4 * 4, 1); // channel 5
    SetState(block, SectionOffset(COVER) + 4 * 4, 0);
    SetState(block, SectionOffset(MOTION) + 4 * 4, 2);
    SetState(block, SectionOffset(LOSS) + 4 * 4, 7); // any other value: off
    SetState(block, 804, 1);                          // disk full
    m_panel.ShowDeviceState(block.data(), 1);
    EXPECT_EQ(Title(), "Gate");
    EXPECT_TRUE(Lamp(RECORDING, 5).IsWindowEnabled());
    EXPECT_TRUE(Lamp(RECORDING, 5).m_bChecked);
    EXPECT_FALSE(Lamp(COVER, 5).IsWindowEnabled());
    EXPECT_FALSE(Lamp(COVER, 5).m_bChecked);
    EXPECT_TRUE(Lamp(MOTION, 5).IsWindowEnabled());
    EXPECT_FALSE(Lamp(MOTION, 5).m_bChecked);
    EXPECT_TRUE(Lamp(LOSS, 5).IsWindowEnabled());
    EXPECT_FALSE(Lamp(LOSS, 5).m_bChecked);
    EXPECT_TRUE(DeviceLamp(1).m_bChecked);
    EXPECT_FALSE(DeviceLamp(0).IsWindowEnabled());

    // A click on a lamp changes nothing.
    kavo::test::Click(Lamp(RECORDING, 5).GetSafeHwnd());
    // Pending messages are handled before the checks, so a change caused by the click would
    // already show.
    kavo::test::PumpEvents();
    EXPECT_TRUE(Lamp(RECORDING, 5).m_bChecked);
    EXPECT_TRUE(Lamp(RECORDING, 5).IsWindowEnabled());

    // Without apply the lamps go off, whatever the report says.
    m_panel.ShowDeviceState(block.data(), 0);
    // The title still comes from the report when apply is 0; only the lamps ignore it.
    EXPECT_EQ(Title(), "Gate");
    EXPECT_FALSE(Lamp(RECORDING, 5).IsWindowEnabled());
    EXPECT_FALSE(Lamp(RECORDING, 5).m_bChecked);
    EXPECT_FALSE(DeviceLamp(1).m_bChecked);
}

TEST_F(ProbeLampPanel, AnUnavailableDeviceStateKeepsItsLightUntilTheLampsGoOff)
{
    std::vector<unsigned char> lit = Report("Gate");
    SetState(lit, 800, 1);
    SetState(lit, SectionOffset(RECORDING), 1);
    m_panel.ShowDeviceState(lit.data(), 1);
    EXPECT_TRUE(DeviceLamp(0).m_bChecked);
    EXPECT_TRUE(DeviceLamp(0).IsWindowEnabled());

    // All states are 0 here, yet the two kinds of lamp react differently: both are disabled, but
    // only the channel lamp is unchecked.
    std::vector<unsigned char> unavailable = Report("Gate");
    m_panel.ShowDeviceState(unavailable.data(), 1);
    EXPECT_FALSE(DeviceLamp(0).IsWindowEnabled());
    EXPECT_TRUE(DeviceLamp(0).m_bChecked) << "a device lamp keeps its light when disabled";
    EXPECT_FALSE(Lamp(RECORDING, 1).m_bChecked) << "a channel lamp loses it";

    m_module.accept = false;
    // A refusal takes effect at once, without waiting for a report, and unlike state 0 it also
    // unchecks the device lamps.
    m_panel.RefreshDevice(nullptr); // the all-devices request is refused
    EXPECT_FALSE(DeviceLamp(0).m_bChecked);
    EXPECT_FALSE(DeviceLamp(0).IsWindowEnabled());
    EXPECT_EQ(Title(), "NotDevice");
}

TEST_F(ProbeLampPanel, TheDeviceIdIsCutTo31Characters)
{
    const std::string id40(40, 'x');
    m_panel.RefreshDevice(id40.c_str());
    EXPECT_EQ(std::string(m_panel.PollDeviceId()), std::string(31, 'x'));
    EXPECT_EQ(m_panel.PollCount(), 1);
    ASSERT_EQ(m_module.requests.size(), 1u);
    m_panel.RefreshDevice("");
    EXPECT_EQ(m_module.requests.size(), 1u) << "an empty id asks nothing";
    EXPECT_EQ(m_panel.PollCount(), 1);
}

// The first D1 request goes out at once and 59 ticks add one each, which makes 60. After that the
// panel falls back to asking for all devices on each tick.
TEST_F(ProbeLampPanel, ADevicePollLastsSixtyRequestsThenAllDevicesAgain)
{
    m_panel.RefreshDevice(nullptr);
    m_panel.RefreshDevice("D1");
    for (int tick = 1; tick <= 59; ++tick) {
        m_timers.Advance(60000);
        if (tick == 30)
            m_panel.RefreshDevice(nullptr); // asks for all once, the device poll goes on
    }
    // The 60th request has just gone out and set the count back to 0, so the next tick no longer
    // asks for D1.
    EXPECT_EQ(m_panel.PollCount(), 0);
    m_timers.Advance(60000);
    m_timers.Advance(60000);
    std::vector<std::string> expected = {"(all)"};
    // n = 0 is the immediate request and n = k the one from tick k. The extra "(all)" follows n =
    // 30 because the refresh is called after that tick's timer has run.
    for (int n = 0; n < 60; ++n) {
        expected.push_back("D1");
        if (n == 30)
            expected.push_back("(all)");
    }
    expected.push_back("(all)");
    expected.push_back("(all)");
    EXPECT_EQ(m_module.requests, expected);
}

TEST_F(ProbeLampPanel, ReportsAndMissingReportsThroughTheRouting)
{
    m_events = std::make_unique<CRoutedEvents>(*m_context, [] { return 0; });
    std::vector<unsigned char> report = Report("Yard");
    // Input 3 is entry 2 of the last section: 160 + 128 * 4 + 8 = 680.
    SetState(report, SectionOffset(EXTERNAL) + 4 * 2, 1); // input 3
    // The event carries a handle to the block in its 32-bit arg3, not a pointer, so the report is
    // copied into memory from NewMemory, for which DorvanBlockHandle yields that handle.
    void* block = NewMemory(static_cast<int>(report.size()));
    std::memcpy(block, report.data(), report.size());
    tagLogicMsg event = CRoutedEvents::Event(421);
    event.arg3 = static_cast<int32_t>(DorvanBlockHandle(block));
    m_events->Report(event);
    EXPECT_EQ(Title(), "Yard");
    EXPECT_TRUE(Lamp(EXTERNAL, 3).m_bChecked);

    // An event without a block has the same effect as a refused request: the title changes to
    // "NotDevice" and the lamps go off, so nothing of the earlier report stays lit.
    m_events->Report(CRoutedEvents::Event(421)); // no block
    EXPECT_EQ(Title(), "NotDevice");
    EXPECT_FALSE(Lamp(EXTERNAL, 3).m_bChecked);
    EXPECT_FALSE(Lamp(EXTERNAL, 3).IsWindowEnabled());
}
