#include "organisation/state/DevStateShowDlg.h"
#include "organisation/tests/DevStateShowFixture.h"
#include "organisation/tests/RoutedEvents.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/WinUser.h"
#include "testsupport/ShippedLanguage.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using DevStateShowDlgTest = DevStateShowFixture;

TEST_F(DevStateShowDlgTest, SectionsSwitchedOnStackFromTheTop)
{
    EXPECT_EQ(m_context->GetWindow(SLOT_DEV_STATE_SHOW), &m_panel);
    EXPECT_EQ(m_panel.Skin().sectionLabels[MOTION].GetText(), L"DevShowDetect");
    m_panel.LayoutSections({0, 1, 0, 0, 1});
    EXPECT_EQ(m_panel.VisibleSections(), 2);
    EXPECT_FALSE(m_panel.Skin().sectionLabels[RECORDING].IsWindowVisible());
    EXPECT_TRUE(m_panel.Skin().sectionLabels[MOTION].IsWindowVisible());
    EXPECT_EQ(Place(m_panel.Skin().sectionLabels[MOTION]).top, 85);
    EXPECT_EQ(Place(Lamp(MOTION, 1)).TopLeft(), CPoint(14, 100));
    EXPECT_EQ(Place(m_panel.Skin().sectionLabels[EXTERNAL]).top, 174);
    EXPECT_EQ(Place(Lamp(EXTERNAL, 1)).TopLeft(), CPoint(14, 189));
    EXPECT_EQ(Place(Lamp(EXTERNAL, 16)).TopLeft(), CPoint(142, 206));
    EXPECT_TRUE(Lamp(EXTERNAL, 16).IsWindowVisible());
    EXPECT_FALSE(Lamp(EXTERNAL, 17).IsWindowVisible());
    EXPECT_FALSE(Lamp(RECORDING, 1).IsWindowVisible());

    m_panel.LayoutSections({0, 0, 0, 0, 0});
    EXPECT_EQ(m_panel.VisibleSections(), 0);
    EXPECT_FALSE(m_panel.Skin().sectionLabels[MOTION].IsWindowVisible());
    EXPECT_FALSE(Lamp(MOTION, 1).IsWindowVisible());
}

// A panel taller than its background picture (the live view maximised) with
// all five sections shown: below the picture the filler goes on at once, no
// unpainted band under the external alarms' lamps.
TEST_F(DevStateShowDlgTest, AllSectionsShownTheFillerJoinsThePictureOnATallPanel)
{
    const std::string folder = std::string(std::getenv("KAVO_BIN_DIR")) + "/bmp/";
    for (int index : {0, 1}) {
        CBitmap picture;
        ASSERT_TRUE(picture.LoadFromFile(CString(folder.c_str()) + DevStateLayout::ImageName(index)));
        SkinImageCache::Instance().Store(DevStateLayout::ImageName(index), HBITMAP::FromValue(picture.Detach().Value()));
    }
    m_panel.LayoutSections({1, 1, 1, 1, 1});
    m_panel.MoveWindow(0, 0, DevStateLayout::kPanelWidth, 628);
    const kavo::test::CGrabbedImage image = kavo::test::Grab(m_panel.GetSafeHwnd());
    SkinImageCache::Instance().Clear();
    ASSERT_GE(image.height, 628);
    // Every row below the picture is a row of the filler strip, as far down
    // as the panel goes.
    for (int y = DevStateLayout::kBackgroundHeight; y < 628; y += 4)
        for (int x = 0; x < DevStateLayout::kPanelWidth; x += 3)
            ASSERT_EQ(image.Pixel(x, y), image.Pixel(x, 620)) << "at " << x << "," << y;
}

TEST_F(DevStateShowDlgTest, ReportsLightTheLamps)
{
    std::vector<unsigned char> block = Report("Gate");
    SetState(block, 160 + 4 * 4, 1);  // recording, channel 5
    SetState(block, 416 + 4 * 4, 0);  // video cover, channel 5
    SetState(block, 288 + 4 * 4, 2);  // motion, channel 5
    SetState(block, 800, 1);          // disk error
    m_panel.ShowDeviceState(block.data(), TRUE);
    EXPECT_EQ(m_panel.Skin().titleLabel.GetText(), L"Gate");
    EXPECT_TRUE(Lamp(RECORDING, 5).m_bChecked);
    EXPECT_TRUE(Lamp(RECORDING, 5).IsWindowEnabled());
    EXPECT_FALSE(Lamp(COVER, 5).m_bChecked);
    EXPECT_FALSE(Lamp(COVER, 5).IsWindowEnabled());
    EXPECT_FALSE(Lamp(MOTION, 5).m_bChecked);
    EXPECT_TRUE(Lamp(MOTION, 5).IsWindowEnabled());
    CxSkinButton& diskError = m_panel.Skin().deviceLamps[0];
    EXPECT_TRUE(diskError.m_bChecked);

    // A device lamp keeps its light while its state is not available.
    SetState(block, 800, 0);
    m_panel.ShowDeviceState(block.data(), TRUE);
    EXPECT_FALSE(diskError.IsWindowEnabled());
    EXPECT_TRUE(diskError.m_bChecked);

    // A refused request for every device clears the panel.
    m_module.accept = false;
    m_panel.RefreshDevice(nullptr);
    EXPECT_FALSE(diskError.m_bChecked);
    EXPECT_FALSE(Lamp(RECORDING, 5).m_bChecked);
    EXPECT_FALSE(Lamp(RECORDING, 5).IsWindowEnabled());
    EXPECT_EQ(m_panel.Skin().titleLabel.GetText(), L"NotDevice");
}

TEST_F(DevStateShowDlgTest, PollsTheCurrentDeviceForAWhileThenEveryDevice)
{
    m_panel.RefreshDevice("");
    EXPECT_TRUE(m_module.requests.empty());
    const std::string longId(40, 'd');
    m_panel.RefreshDevice(longId.c_str());
    EXPECT_EQ(std::string(m_panel.PollDeviceId()), longId.substr(0, 31));
    EXPECT_EQ(m_panel.PollCount(), 1);
    for (int tick = 0; tick < 59; ++tick)
        Tick();
    EXPECT_EQ(m_panel.PollCount(), 0);
    ASSERT_EQ(m_module.requests.size(), 60U);
    EXPECT_EQ(m_module.requests.back(), longId.substr(0, 31));
    Tick();
    EXPECT_EQ(m_module.requests.back(), "all");

    // A request for every device leaves a device poll going.
    m_panel.RefreshDevice("D1");
    m_panel.RefreshDevice(nullptr);
    EXPECT_EQ(m_panel.PollCount(), 1);
    Tick();
    EXPECT_EQ(m_module.requests.back(), "D1");
}

namespace {

// The panel as the routing table reaches it: the first organisation load
// lays it out with the lamp-section switches of the settings and asks every
// device's state; the device service's report lights the lamps and its
// block is freed whether or not the panel is there.
class DevStateShowDlgEvents : public DevStateShowDlgTest
{
protected:
    void SetUp() override
    {
        DevStateShowDlgTest::SetUp();
        m_events = std::make_unique<CRoutedEvents>(
            *m_context, [] { return 0; },
            [](tagRouterParts& parts) { parts.lampSectionSwitches = [] { return LampSwitchArray{0, 1, 0, 0, 1}; }; });
    }
    void TearDown() override
    {
        m_events.reset();
        DevStateShowDlgTest::TearDown();
    }

    // Event 421 carrying a module block that holds the report.
    void ReportLamps(const std::vector<unsigned char>& report)
    {
        void* block = NewMemory(static_cast<int>(report.size()));
        std::memcpy(block, report.data(), report.size());
        tagLogicMsg event = CRoutedEvents::Event(DORVAN_DEVICE_STATE_REPORT);
        event.arg3 = static_cast<int32_t>(DorvanBlockHandle(block));
        const tagDorvanBlockCounts before = DorvanBlockCounts();
        m_events->Report(event);
        EXPECT_EQ(DorvanBlockCounts().freed - before.freed, 1U) << "the report's block is freed";
        EXPECT_EQ(DorvanBlockHandle(block), 0U);
    }

    std::unique_ptr<CRoutedEvents> m_events;
};

} // namespace

TEST_F(DevStateShowDlgEvents, FirstLoadLaysOutTheSectionsAndReportsLightTheLamps)
{
    m_events->Report(DORVAN_ORGANISATION_CHANGED);
    EXPECT_EQ(m_panel.VisibleSections(), 2);
    EXPECT_TRUE(m_panel.Skin().sectionLabels[MOTION].IsWindowVisible());
    EXPECT_FALSE(m_panel.Skin().sectionLabels[RECORDING].IsWindowVisible());
    ASSERT_FALSE(m_module.requests.empty());
    EXPECT_EQ(m_module.requests.back(), "all");

    // A later load refreshes the lamps but keeps the layout.
    m_panel.LayoutSections({1, 1, 1, 1, 1});
    m_module.requests.clear();
    m_events->Report(DORVAN_ORGANISATION_CHANGED);
    EXPECT_EQ(m_panel.VisibleSections(), 5);
    EXPECT_EQ(m_module.requests, std::vector<std::string>{"all"});

    std::vector<unsigned char> report = Report("Gate");
    SetState(report, 160 + 4 * 4, 1);  // recording, channel 5
    ReportLamps(report);
    EXPECT_EQ(m_panel.Skin().titleLabel.GetText(), L"Gate");
    EXPECT_TRUE(Lamp(RECORDING, 5).m_bChecked);

    m_panel.DestroyWindow();
    ReportLamps(Report("Yard"));
}

TEST_F(DevStateShowDlgTest, EscAndEnterLeaveThePanelShown)
{
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        Lamp(RECORDING, 1).SetFocus();
        kavo::test::PressKey(Lamp(RECORDING, 1).GetSafeHwnd(), key);
        kavo::test::PumpEvents();
        EXPECT_TRUE(m_panel.IsWindowVisible()) << key;
    }
}

namespace {

// The panel built with a shipped language in use.
struct tagLampLabelCase
{
    int language;
    const wchar_t* motion;
};

class DevStateShowLanguage : public DevStateShowFixture, public testing::WithParamInterface<tagLampLabelCase>
{
protected:
    void SetUp() override
    {
        UseShippedLanguage(GetParam().language);
        DevStateShowFixture::SetUp();
    }
    void TearDown() override
    {
        DevStateShowFixture::TearDown();
        CInitLanguage::DeleteInstance();
    }
};

} // namespace

// The motion section is labelled in the words the rest of the program uses
// for motion detection (in Chinese the alarm list's own word).
TEST_P(DevStateShowLanguage, TheMotionSectionIsLabelledAsEverywhereElse)
{
    EXPECT_EQ(m_panel.Skin().sectionLabels[MOTION].GetText(), CString(GetParam().motion));
}

// Each kind's label stands with its own lamps, below it, clear of the block
// above (before, it hugged the block above, its words touching that block
// in Chinese, and read as that block's label).
TEST_P(DevStateShowLanguage, EachLabelStandsWithTheLampsBelowIt)
{
    const std::string folder = std::string(std::getenv("KAVO_BIN_DIR")) + "/bmp/";
    for (int index : {0, 1}) {
        CBitmap picture;
        ASSERT_TRUE(picture.LoadFromFile(CString(folder.c_str()) + DevStateLayout::ImageName(index)));
        SkinImageCache::Instance().Store(DevStateLayout::ImageName(index), HBITMAP::FromValue(picture.Detach().Value()));
    }
    m_panel.LayoutSections({1, 1, 1, 1, 1});
    const kavo::test::CGrabbedImage image = kavo::test::Grab(m_panel.GetSafeHwnd());
    SkinImageCache::Instance().Clear();
    const auto written = [&image](int x, int y) {
        const COLORREF pixel = image.Pixel(x, y);
        return GetRValue(pixel) > 0xA0 && GetGValue(pixel) > 0xA0 && GetBValue(pixel) > 0xA0;
    };
    for (int section = MOTION; section <= EXTERNAL; ++section) {
        const int above = Place(Lamp(section - 1, 32)).bottom;
        const int below = Place(Lamp(section, 1)).top;
        const CRect label = Place(m_panel.Skin().sectionLabels[section]);
        int top = below;
        int bottom = above;
        int right = label.left;
        for (int y = above; y < below; ++y)
            for (int x = label.left; x < label.right; ++x)
                if (written(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                    right = std::max(right, x + 1);
                }
        ASSERT_LT(top, bottom) << "section " << section << ": no words between the blocks";
        EXPECT_GE(top - above, 3) << "section " << section << ": its words touch the block above";
        EXPECT_LT(below - bottom, top - above) << "section " << section << ": nearer the block above than its own";
        EXPECT_LT(right, label.right) << "section " << section << ": its words run to the label's edge";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DevStateShowLanguage,
                         testing::Values(tagLampLabelCase{1, L"\x79FB\x52A8\x4FA6\x6D4B"}, tagLampLabelCase{2, L"Motion"}),
                         [](const testing::TestParamInfo<tagLampLabelCase>& info) {
                             return info.param.language == 1 ? std::string("Chinese") : std::string("English");
                         });
