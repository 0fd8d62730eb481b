// The lamp panel: each state value on channel and device lamps, the apply
// flag, refused requests by poll kind and each section alone.

#include "core/context/SkinColors.h"
#include "organisation/favourites/FavoriteOpen.h"
#include "organisation/state/DevStateShowDlg.h"
#include "organisation/tests/DevStateShowFixture.h"
#include "organisation/state/DeviceState.h"
#include "organisation/tests/FavoriteTestWorld.h"
#include "organisation/tests/RoutedEvents.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// These tests feed whole report blocks to m_panel and read the lamps and title back. Most light
// every lamp first, because a dark panel would pass the checks for cleared lamps even if the step
// under test did nothing.
class DevStateLamps : public DevStateShowFixture
{
protected:
    // Every lamp lit by a report of "Lit".
    void LightAll()
    {
        std::vector<unsigned char> block = Report("Lit");
        // Offsets 160 to 808 hold 163 four-byte states: five sections of 32 starting at 160, 288,
        // 416, 544 and 672, then three device states at 800, 804 and 808.
        for (int offset = 160; offset < 812; offset += 4)
            SetState(block, offset, 1);
        m_panel.ShowDeviceState(block.data(), TRUE);
    }
    // Off means unchecked and disabled together, so a lamp given state 2, which is dark but still
    // enabled, makes this return false.
    bool AllOff()
    {
        for (CxSkinButton& lamp : m_panel.Skin().deviceLamps)
            if (lamp.m_bChecked || lamp.IsWindowEnabled())
                return false;
        for (auto& section : m_panel.Skin().channelLamps)
            for (CxSkinButton& lamp : section)
                if (lamp.m_bChecked || lamp.IsWindowEnabled())
                    return false;
        return true;
    }
};

// A state of 0 disables (a channel lamp also goes out, a device lamp keeps
// its light); 1 lights; any other value is off, enabled.
TEST_F(DevStateLamps, StateValuesOnChannelAndDeviceLamps)
{
    struct Case
    {
        int32_t state;
        bool enabled;
        bool channelLit;
        // Differs from channelLit only for state 0, which leaves a device lamp as it was, here lit
        // by LightAll.
        bool deviceLit;
    };
    const Case cases[] = {{1, true, true, true}, {0, false, false, true}, {2, true, false, false},
                          {7, true, false, false}, {-1, true, false, false}};
    for (const Case& c : cases) {
        // Each case must start from lit lamps. If state 0 followed state 2 without this, the
        // device lamps would already be dark and deviceLit would not hold.
        LightAll();
        std::vector<unsigned char> block = Report("Gate");
        for (int offset = 160; offset < 812; offset += 4)
            SetState(block, offset, 1);
        // Block indexes count from 0 and Lamp counts from 1, so offset 672 + 8 = 680 is checked
        // below as Lamp(4, 3).
        SetState(block, 672 + 4 * 2, c.state);  // external alarm input 3
        // Offset 544 + 124 = 668 is the last state of its section, right before the external
        // alarms at 672.
        SetState(block, 544 + 4 * 31, c.state); // video loss channel 32
        SetState(block, 804, c.state);          // disk full
        SetState(block, 808, c.state);          // voice talk
        m_panel.ShowDeviceState(block.data(), TRUE);
        for (CxSkinButton* lamp : {&Lamp(4, 3), &Lamp(3, 32)}) {
            EXPECT_EQ(lamp->IsWindowEnabled() != FALSE, c.enabled) << c.state;
            EXPECT_EQ(lamp->m_bChecked != FALSE, c.channelLit) << c.state;
        }
        // Device lamps 1 and 2 follow the states at 804 and 808. Lamp 0 is left out because its
        // state at 800 stays 1 in every case.
        for (int device : {1, 2}) {
            CxSkinButton& lamp = m_panel.Skin().deviceLamps[device];
            EXPECT_EQ(lamp.IsWindowEnabled() != FALSE, c.enabled) << c.state << " device lamp " << device;
            EXPECT_EQ(lamp.m_bChecked != FALSE, c.deviceLit) << c.state << " device lamp " << device;
        }
        EXPECT_TRUE(Lamp(0, 1).m_bChecked) << "the other lamps follow their own states";
    }
}

// Without apply the title still follows the report, every lamp goes off.
TEST_F(DevStateLamps, ApplyFlagAndMissingReport)
{
    LightAll();
    std::vector<unsigned char> block = Report("Yard");
    // With one state at 1, a panel that ignored the FALSE flag would light Lamp(0, 1) and fail
    // AllOff.
    SetState(block, 160, 1);
    m_panel.ShowDeviceState(block.data(), FALSE);
    EXPECT_EQ(m_panel.Skin().titleLabel.GetText(), L"Yard");
    EXPECT_TRUE(AllOff());
    // The step before left every lamp off, so they are lit again to show that the null report
    // itself clears them.
    LightAll();
    m_panel.ShowDeviceState(nullptr, TRUE);
    EXPECT_EQ(m_panel.Skin().titleLabel.GetText(), L"NotDevice");
    EXPECT_TRUE(AllOff());
}

// Only a refused request for every device clears the panel.
TEST_F(DevStateLamps, RefusedRequestsByPollKind)
{
    // The module still records the requests it refuses, which lets the test read from
    // requests.back() what each poll asked for.
    m_module.accept = false;
    LightAll();
    m_panel.RefreshDevice("D1");
    EXPECT_EQ(m_panel.Skin().titleLabel.GetText(), L"Lit") << "a refused device request";
    Tick();
    EXPECT_EQ(m_module.requests.back(), "D1");
    EXPECT_EQ(m_panel.Skin().titleLabel.GetText(), L"Lit") << "a refused device poll";
    EXPECT_TRUE(Lamp(0, 1).m_bChecked);
    // Together with the tick above this makes 59 since RefreshDevice. The poll count is then 0,
    // and the next tick asks for every device instead of D1.
    for (int tick = 0; tick < 58; ++tick)
        Tick();
    EXPECT_EQ(m_panel.PollCount(), 0);
    // Puts the title back to Lit and lights the lamps, so the clearing checked below can come only
    // from the next tick.
    LightAll();
    Tick();
    EXPECT_EQ(m_module.requests.back(), "all");
    EXPECT_EQ(m_panel.Skin().titleLabel.GetText(), L"NotDevice") << "a refused poll of every device";
    EXPECT_TRUE(AllOff());
}

// Event 421 without a report block is a refused request.
TEST_F(DevStateLamps, EventWithoutAReportClearsThePanel)
{
    CRoutedEvents events(*m_context, [] { return 0; });
    LightAll();
    // The outcome must match that of a null report: the title NotDevice and every lamp off.
    events.Report(CRoutedEvents::Event(DORVAN_DEVICE_STATE_REPORT));
    EXPECT_EQ(m_panel.Skin().titleLabel.GetText(), L"NotDevice");
    EXPECT_TRUE(AllOff());
}

// Each section shown alone takes the first place; the external alarms place 16 lamps.
TEST_F(DevStateLamps, EachSectionAloneTakesTheFirstPlace)
{
    for (int section = 0; section < 5; ++section) {
        // Only one switch is on, so a section's place depends on how many shown sections precede
        // it, not on its index: section 3 alone must land where section 0 does.
        LampSwitchArray switches{0, 0, 0, 0, 0};
        switches[section] = 1;
        m_panel.LayoutSections(switches);
        EXPECT_EQ(m_panel.VisibleSections(), 1) << section;
        for (int other = 0; other < 5; ++other)
            EXPECT_EQ(m_panel.Skin().sectionLabels[other].IsWindowVisible() != FALSE, other == section)
                << section << " label " << other;
        EXPECT_EQ(Place(m_panel.Skin().sectionLabels[section]), CRect(63, 85, 115, 98)) << section;
        EXPECT_EQ(Place(Lamp(section, 1)), CRect(14, 100, 31, 117)) << section;
        // Lamps 1 to 4 stand 17 apart from 14 and end at 82; a gap of 9 then puts lamp 5 at 91.
        EXPECT_EQ(Place(Lamp(section, 5)).left, 91) << section;
        // Eight lamps make a row, so lamp 16 ends the second one: left 91 + 3 * 17 = 142, top 100
        // + 17 = 117.
        EXPECT_EQ(Place(Lamp(section, 16)), CRect(142, 117, 159, 134)) << section;
        // The report carries 32 states for section 4 too, but the panel shows only its first 16
        // lamps.
        const int shown = section == 4 ? 16 : 32;
        EXPECT_EQ(Lamp(section, 17).IsWindowVisible() != FALSE, shown == 32) << section;
        EXPECT_EQ(Lamp(section, 32).IsWindowVisible() != FALSE, shown == 32) << section;
        if (shown == 32) {
            // Lamp 32 ends the fourth row, at top 100 + 3 * 17 = 151.
            EXPECT_EQ(Place(Lamp(section, 32)).TopLeft(), CPoint(142, 151)) << section;
        }
        for (int other = 0; other < 5; ++other)
            if (other != section) {
                EXPECT_FALSE(Lamp(other, 1).IsWindowVisible()) << section << " lamps of " << other;
            }
    }
}

} // namespace
