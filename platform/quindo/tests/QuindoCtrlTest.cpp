#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstring>
#include <map>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/quindo/QuindoCtrl.h"
#include "platform/quindo/QuindoState.h"
#include "platform/quindo/QuindoTest.h"

namespace {

using A = CQuindoArg;

struct tagEvent
{
    int id;
    CQuindoArgs args;
};

// A host 500 x 350 with the control filling it, and a folder with a map
// description of two maps (the second a sub-map of the first) and the
// first map's picture of 1000 x 700 pixels.
class QuindoCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::path(::testing::TempDir()) /
                   (std::string("quindo_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        std::ofstream(m_folder / "map.xml") << R"(<Maps imgRoot="pics/" url1="http://a/" url2="http://b/">
  <Map id="1" name="Site" title="t" image="site.png" linkPos="0,0">
    <Camera id="1001" type="2" direction="0" deviceid="2001" pos="100,200" num="1" title="Gate" deviceclass="d"/>
    <AlarmDev id="7" type="2" num="1" pos="300,300" deviceid="H-1" title="Fence"/>
    <Map id="2" name="Floor" title="t" image="floor.png" linkPos="500,100">
      <Camera id="1010" type="1" direction="0" deviceid="2009" pos="10,10" num="2" title="Hall" deviceclass="d"/>
    </Map>
  </Map>
</Maps>)";
        QImage picture(1000, 700, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(QString::fromStdString((m_folder / "site.png").string())));

        ASSERT_TRUE(m_host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 500, 350, HWND(), HMENU()));
        ASSERT_TRUE(m_ctrl.Create(WS_VISIBLE, CRect(0, 0, 500, 350), &m_host, 32683));
        m_ctrl.SetEventSink([this](int id, const CQuindoArgs& args) {
            m_events.push_back({id, args});
            if (id == kQuindoEventTipQuery)
                std::strncpy(args[3].BufferData(), m_tip.c_str(), static_cast<size_t>(args[3].BufferSize()));
        });
        Call(kQuindoPicturePath, {A::Bstr(m_folder.wstring())});
        ASSERT_EQ(Call(kQuindoOpenMapFile, {A::Bstr((m_folder / "map.xml").wstring())}).Int(), 0);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    CQuindoArg Call(int id, CQuindoArgs args)
    {
        bool ok = false;
        const CQuindoArg result = m_ctrl.InvokeHelper(id, args, &ok);
        EXPECT_TRUE(ok) << "method " << id;
        return result;
    }

    std::filesystem::path m_folder;
    CWnd m_host;
    CQuindoCtrl m_ctrl;
    std::vector<tagEvent> m_events;
    std::string m_tip;
};

TEST_F(QuindoCtrlTest, ShowsAMapWithItsPictureAndIcons)
{
    Call(kQuindoShowMap, {A::I2(1), A::I2(0)});
    EXPECT_EQ(QuindoCurrentMap(m_ctrl.m_hWnd), 1);
    EXPECT_TRUE(QuindoPictureShown(m_ctrl.m_hWnd));
    EXPECT_TRUE(m_events.empty());
    // The picture is scaled by 0.5 to the control: (100, 200) lands at (50, 100 + 0).
    const tagQuindoIconInfo gate = QuindoIconInfo(m_ctrl.m_hWnd, "1001");
    ASSERT_TRUE(gate.found);
    EXPECT_TRUE(gate.visible);
    EXPECT_EQ(gate.x, 50);
    EXPECT_EQ(gate.y, 100);
    int16_t x = 0;
    int16_t y = 0;
    EXPECT_EQ(Call(kQuindoGetIconPos, {A::Bstr(L"1001"), A::OutI2(&x), A::OutI2(&y), A::I2(0)}).Int(), 1);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 100);

    // The picture follows the map shown and its folder, whatever was shown before.
    Call(kQuindoShowMap, {A::I2(2), A::I2(-1)});
    EXPECT_FALSE(QuindoPictureShown(m_ctrl.m_hWnd)) << "the sub-map has no picture";
    Call(kQuindoShowMap, {A::I2(1), A::I2(0)});
    EXPECT_TRUE(QuindoPictureShown(m_ctrl.m_hWnd));
    Call(kQuindoPicturePath, {A::Bstr((m_folder / "elsewhere").wstring())});
    Call(kQuindoSetIconState, {A::I4(kQuindoTipCamera), A::Bstr(L"1001"), A::I4(2)});
    EXPECT_FALSE(QuindoPictureShown(m_ctrl.m_hWnd)) << "no site.png in the new folder";
}

TEST_F(QuindoCtrlTest, AMapWithoutItsPictureAsksForItOnce)
{
    Call(kQuindoShowMap, {A::I2(2), A::I2(0)});
    ASSERT_EQ(m_events.size(), 1u);
    EXPECT_EQ(m_events[0].id, kQuindoEventPictureNeeded);
    EXPECT_EQ(m_events[0].args[0].Int(), 2);
    EXPECT_EQ(m_events[0].args[1].Text(), L"http://a/pics/");
    EXPECT_EQ(m_events[0].args[2].Text(), L"floor.png");
    // Mode -1: the picture could not be had; the map shows without it and asks nothing.
    Call(kQuindoShowMap, {A::I2(2), A::I2(-1)});
    EXPECT_EQ(m_events.size(), 1u);
    EXPECT_EQ(QuindoCurrentMap(m_ctrl.m_hWnd), 2);
    EXPECT_FALSE(QuindoPictureShown(m_ctrl.m_hWnd));
}

TEST_F(QuindoCtrlTest, AMissingPictureIsShownOnceItsFileArrives)
{
    Call(kQuindoShowMap, {A::I2(2), A::I2(0)});
    Call(kQuindoSetIconState, {A::I4(1), A::Bstr(L"1010"), A::I4(2)});
    EXPECT_FALSE(QuindoPictureShown(m_ctrl.m_hWnd));
    // A download brings the picture; the next update of the map shows it.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(QString::fromStdString((m_folder / "floor.png").string())));
    Call(kQuindoSetIconState, {A::I4(1), A::Bstr(L"1010"), A::I4(1)});
    EXPECT_TRUE(QuindoPictureShown(m_ctrl.m_hWnd));
}

TEST_F(QuindoCtrlTest, KeepsVisibilityStatesAndFlashingPerIcon)
{
    Call(kQuindoShowMap, {A::I2(1), A::I2(0)});
    Call(kQuindoSetCameraVisible, {A::Bstr(L"1001"), A::I2(0)});
    Call(kQuindoSetIconState, {A::I4(6), A::Bstr(L"7"), A::I4(2)});
    EXPECT_FALSE(QuindoIconInfo(m_ctrl.m_hWnd, "1001").visible);
    EXPECT_EQ(QuindoIconInfo(m_ctrl.m_hWnd, "7").state, 2);
    const int handle = Call(kQuindoStartIconAlarm, {A::I4(6), A::Bstr(L"7"), A::I4(3), A::I4(1)}).Int();
    EXPECT_GT(handle, 0);
    EXPECT_EQ(QuindoIconInfo(m_ctrl.m_hWnd, "7").flashHandle, handle);
    // An icon the description lacks starts nothing.
    EXPECT_EQ(Call(kQuindoStartIconAlarm, {A::I4(6), A::Bstr(L"99"), A::I4(3), A::I4(1)}).Int(), 0);
    // The family text must name the icon's: "camera" stops no alarm device.
    EXPECT_EQ(Call(kQuindoStopIconAlarm, {A::I4(handle), A::Bstr(L"camera")}).Int(), -1);
    EXPECT_EQ(QuindoIconInfo(m_ctrl.m_hWnd, "7").flashHandle, handle);
    Call(kQuindoStopIconAlarm, {A::I4(handle), A::Bstr(L"alarm")});
    EXPECT_EQ(QuindoIconInfo(m_ctrl.m_hWnd, "7").flashHandle, 0);
    // Locating an icon of another map shows that map.
    Call(kQuindoLocateIcon, {A::I4(0), A::Bstr(L"1010")});
    EXPECT_EQ(QuindoCurrentMap(m_ctrl.m_hWnd), 2);
}

TEST_F(QuindoCtrlTest, KeepsWhatTheHostPassedAndRefusesFlashingOnRequest)
{
    const int handle = Call(kQuindoStartIconAlarm, {A::I4(2), A::Bstr(L"1001"), A::I4(3), A::I4(1)}).Int();
    ASSERT_GT(handle, 0);
    const tagQuindoIconInfo gate = QuindoIconInfo(m_ctrl.m_hWnd, "1001");
    EXPECT_EQ(gate.flashKind, 2);
    EXPECT_EQ(gate.flashMode, 3);
    EXPECT_EQ(gate.flashFlag, 1);
    EXPECT_EQ(QuindoViewInfo(m_ctrl.m_hWnd).locateKind, -1);
    Call(kQuindoLocateIcon, {A::I4(6), A::Bstr(L"7")});
    Call(kQuindoSetShowDeviceName, {A::I4(1)});
    Call(kQuindoSetFullShow, {A::I4(2)});
    Call(kQuindoSetFullMode, {A::Bool(true)});
    const tagQuindoViewInfo view = QuindoViewInfo(m_ctrl.m_hWnd);
    EXPECT_EQ(view.located, "7");
    EXPECT_EQ(view.locateKind, 6);
    EXPECT_EQ(view.showDeviceName, 1);
    EXPECT_EQ(view.fullShow, 2);
    EXPECT_TRUE(view.fullMode);

    QuindoRefuseFlashing(m_ctrl.m_hWnd, "7", true);
    EXPECT_EQ(Call(kQuindoStartIconAlarm, {A::I4(6), A::Bstr(L"7"), A::I4(3), A::I4(0)}).Int(), 0);
    EXPECT_EQ(QuindoIconInfo(m_ctrl.m_hWnd, "7").flashHandle, 0);
    QuindoRefuseFlashing(m_ctrl.m_hWnd, "7", false);
    EXPECT_GT(Call(kQuindoStartIconAlarm, {A::I4(6), A::Bstr(L"7"), A::I4(3), A::I4(0)}).Int(), 0);
}

TEST_F(QuindoCtrlTest, RefusesCallsThatDoNotFit)
{
    bool ok = true;
    m_ctrl.InvokeHelper(kQuindoShowMap, {A::Bstr(L"1")}, &ok);
    EXPECT_FALSE(ok);
    m_ctrl.InvokeHelper(99, {}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Call(kQuindoOpenMapFile, {A::Bstr((m_folder / "missing.xml").wstring())}).Int(), -1);
    EXPECT_EQ(Call(kQuindoOpenMapFile, {A()}).Int(), 0);
    EXPECT_EQ(QuindoCurrentMap(m_ctrl.m_hWnd), 0);
}

TEST_F(QuindoCtrlTest, TheMouseOnIconsFiresTheirEvents)
{
    Call(kQuindoShowMap, {A::I2(1), A::I2(0)});
    QuindoActOnIcon(m_ctrl.m_hWnd, "1001", "click");
    QuindoActOnIcon(m_ctrl.m_hWnd, "1001", "double");
    QuindoActOnIcon(m_ctrl.m_hWnd, "1001", "right");
    QuindoActOnIcon(m_ctrl.m_hWnd, "7", "click");
    ASSERT_EQ(m_events.size(), 4u);
    EXPECT_EQ(m_events[0].id, kQuindoEventIconSelected);
    EXPECT_EQ(m_events[0].args[1].Text(), L"1001");
    EXPECT_EQ(m_events[1].id, kQuindoEventOpenVideo);
    EXPECT_EQ(m_events[1].args[0].Int(), 1001);
    EXPECT_EQ(m_events[1].args[1].Text(), L"2001");
    EXPECT_EQ(m_events[2].id, kQuindoEventCameraMenu);
    EXPECT_EQ(m_events[2].args[0].Narrow(), "2001");
    EXPECT_EQ(m_events[3].id, kQuindoEventAlarmDevSelected);
    EXPECT_EQ(m_events[3].args[0].Narrow(), "7");
    // The sub-map link has the host check the picture first, then switches
    // the map and tells the host.
    m_events.clear();
    QuindoActOnIcon(m_ctrl.m_hWnd, "2", "click");
    EXPECT_EQ(QuindoCurrentMap(m_ctrl.m_hWnd), 2);
    ASSERT_FALSE(m_events.empty());
    EXPECT_EQ(m_events.front().id, kQuindoEventMapSwitch);
    EXPECT_EQ(m_events.front().args[0].Int(), 2);
    EXPECT_EQ(m_events.front().args[1].Int(), kQuindoSwitchSelect);
    EXPECT_FALSE(m_events.front().args[3].Narrow().empty()) << "the map's picture file";
    EXPECT_EQ(m_events.back().id, kQuindoEventSubMapChanged);
    EXPECT_EQ(m_events.back().args[0].Int(), 2);
}

TEST_F(QuindoCtrlTest, TheTipBufferCarriesItsSizeAndStaysTerminated)
{
    Call(kQuindoShowMap, {A::I2(1), A::I2(0)});
    m_tip = "Gate camera";
    EXPECT_EQ(QuindoActOnIcon(m_ctrl.m_hWnd, "1001", "hover"), "Gate camera");
    ASSERT_EQ(m_events.back().id, kQuindoEventTipQuery);
    EXPECT_EQ(m_events.back().args[3].BufferSize(), kQuindoTipBytes);
    // A camera's tip is asked by its device and numeric channel id.
    EXPECT_EQ(m_events.back().args[0].Narrow(), "2001");
    EXPECT_EQ(m_events.back().args[1].Int(), kQuindoTipCamera);
    EXPECT_EQ(m_events.back().args[2].Int(), 1001);
    // A writer that fills the whole buffer without a zero still reads back bounded.
    m_tip = std::string(kQuindoTipBytes + 100, 'x');
    EXPECT_EQ(QuindoActOnIcon(m_ctrl.m_hWnd, "1001", "hover").size(), static_cast<size_t>(kQuindoTipBytes - 1));
    // No text from the host: the icon's title.
    m_tip.clear();
    EXPECT_EQ(QuindoActOnIcon(m_ctrl.m_hWnd, "1001", "hover"), "Gate");
}

} // namespace

#include "platform/testing/Contrast.h"
#include "platform/testing/WinTest.h"
#include "platform/win/GdiObject.h"

namespace {

TEST_F(QuindoCtrlTest, DrawsThePictureAndItsIcons)
{
    Call(kQuindoShowMap, {A::I2(1), A::I2(0)});
    const kavo::test::CGrabbedImage image = kavo::test::Grab(m_ctrl.m_hWnd);
    ASSERT_EQ(image.width, 500);
    ASSERT_EQ(image.height, 350);
    // The picture (dark green) scaled into the control, the camera at (50, 100) in green.
    EXPECT_EQ(image.Pixel(250, 300), RGB(0, 128, 0));
    EXPECT_EQ(image.Pixel(50, 100), RGB(0x2e, 0xa0, 0x43));
}

// Each icon's fill follows its kind and state, its outline the selection: the
// camera's centre (50, 100) and the left edge of its outline (41, 100), and the
// inside of the alarm device's triangle (150, 153).
TEST_F(QuindoCtrlTest, IconsShowTheirKindStateAndSelection)
{
    const auto dark = [](COLORREF c) { return GetRValue(c) <= 0x30 && GetGValue(c) <= 0x30 && GetBValue(c) <= 0x30; };
    const auto yellow = [](COLORREF c) { return GetRValue(c) >= 0xd0 && GetGValue(c) >= 0xd0 && GetBValue(c) <= 0x30; };
    const struct
    {
        const char* name;
        int state;          // the camera's: 0 online, 2 offline
        bool selected;      // the camera located
        COLORREF camera;
        bool yellowOutline;
    } cases[] = {
        {"online", 0, false, RGB(0x2e, 0xa0, 0x43), false},
        {"offline", 2, false, RGB(0x90, 0x90, 0x90), false},
        {"located", 0, true, RGB(0x2e, 0xa0, 0x43), true},
        {"located offline", 2, true, RGB(0x90, 0x90, 0x90), true},
    };
    for (const auto& c : cases) {
        Call(kQuindoSetIconState, {A::I4(kQuindoTipCamera), A::Bstr(L"1001"), A::I4(c.state)});
        Call(kQuindoShowMap, {A::I2(1), A::I2(0)});
        if (c.selected)
            Call(kQuindoLocateIcon, {A::I4(kQuindoTipCamera), A::Bstr(L"1001")});
        else
            Call(kQuindoLocateIcon, {A::I4(kQuindoKindAlarmDev), A::Bstr(L"7")});
        const kavo::test::CGrabbedImage image = kavo::test::Grab(m_ctrl.m_hWnd);
        EXPECT_EQ(image.Pixel(50, 100), c.camera) << c.name;
        EXPECT_TRUE(c.yellowOutline ? yellow(image.Pixel(41, 100)) : dark(image.Pixel(41, 100))) << c.name;
        EXPECT_EQ(image.Pixel(150, 153), RGB(0xe0, 0x8a, 0x1e)) << c.name << ": the alarm device keeps its look";
    }
}

// Icon names read on a light picture as well as on a dark one, and a name
// that would run past the control's right edge is written on the icon's left.
TEST_F(QuindoCtrlTest, IconNamesStandOnAPlateInsideTheControl)
{
    const QColor cream(0xe8, 0xe4, 0xd8);
    QImage light(1000, 700, QImage::Format_RGB32);
    light.fill(cream);
    ASSERT_TRUE(light.save(QString::fromStdString((m_folder / "light.png").string())));
    std::ofstream(m_folder / "light.xml") << R"(<Maps imgRoot="pics/" url1="http://a/" url2="http://b/">
  <Map id="1" name="Light" title="t" image="light.png" linkPos="0,0">
    <Camera id="1" type="2" direction="0" deviceid="2001" pos="100,200" num="1" title="Gate" deviceclass="d"/>
    <Camera id="2" type="2" direction="0" deviceid="2002" pos="980,600" num="1" title="Corner" deviceclass="d"/>
  </Map>
</Maps>)";
    ASSERT_EQ(Call(kQuindoOpenMapFile, {A::Bstr((m_folder / "light.xml").wstring())}).Int(), 0);
    Call(kQuindoSetShowDeviceName, {A::I4(1)});
    Call(kQuindoShowMap, {A::I2(1), A::I2(0)});
    const kavo::test::CGrabbedImage image = kavo::test::Grab(m_ctrl.m_hWnd);
    const COLORREF picture = RGB(cream.red(), cream.green(), cream.blue());

    // "Gate" at (50, 100): its name on its right, writing and plate far apart.
    std::map<COLORREF, int> counts;
    for (int y = 95; y <= 105; ++y)
        for (int x = 62; x < 90; ++x)
            ++counts[image.Pixel(x, y)];
    const COLORREF plate =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    EXPECT_NE(plate, picture) << "a plate under the name";
    double best = 1.0;
    for (const auto& [colour, n] : counts)
        best = std::max(best, kavo::test::ContrastRatio(colour, plate));
    EXPECT_GE(best, 4.5);

    // "Corner" at (490, 300): no room on its right, so its name is on its left.
    int left = 0;
    for (int y = 295; y <= 305; ++y)
        for (int x = 440; x < 478; ++x)
            left += image.Pixel(x, y) != picture;
    EXPECT_GT(left, 100);
}

// A font given to the control afterwards sizes the name plates anew.
TEST_F(QuindoCtrlTest, ANewFontSizesTheNamePlatesAnew)
{
    const QColor cream(0xe8, 0xe4, 0xd8);
    QImage light(1000, 700, QImage::Format_RGB32);
    light.fill(cream);
    ASSERT_TRUE(light.save(QString::fromStdString((m_folder / "light.png").string())));
    std::ofstream(m_folder / "light.xml") << R"(<Maps imgRoot="pics/" url1="http://a/" url2="http://b/">
  <Map id="1" name="Light" title="t" image="light.png" linkPos="0,0">
    <Camera id="1" type="2" direction="0" deviceid="2001" pos="100,200" num="1" title="Gate" deviceclass="d"/>
  </Map>
</Maps>)";
    ASSERT_EQ(Call(kQuindoOpenMapFile, {A::Bstr((m_folder / "light.xml").wstring())}).Int(), 0);
    Call(kQuindoSetShowDeviceName, {A::I4(1)});
    Call(kQuindoShowMap, {A::I2(1), A::I2(0)});
    // The right edge of the plate's own colour on the name's middle row of
    // "Gate" at (50, 100); the writing, on the plate or past it, is lighter.
    const auto plateRight = [this] {
        const kavo::test::CGrabbedImage image = kavo::test::Grab(m_ctrl.m_hWnd);
        const COLORREF plate = image.Pixel(63, 100);
        int right = 0;
        for (int x = 63; x < 400; ++x)
            if (image.Pixel(x, 100) == plate)
                right = x;
        return right;
    };
    const int before = plateRight();
    ASSERT_GT(before, 70);

    CFont big;
    big.CreateFont(28, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
    m_ctrl.SetFont(&big, TRUE);
    EXPECT_GT(plateRight(), before + 10);
}

} // namespace
