/*
 * Checks how colours are parsed from skin text, read from an ini file and turned into brushes and
 * video grid colours. The file tests share a fixture that points the colour reader at a temporary
 * folder and flushes the profile cache after each write. Callers pass in a colour record that the
 * readers fill, and what it holds from an earlier read can matter to the next one.
 */
#include "core/context/SkinColors.h"

#include "platform/marlet/MarletCtrl.h"
#include "platform/marlet/MarletDispatch.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Profile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

struct ColorCase
{
    const wchar_t* text;
    int red;
    int green;
    int blue;
};

TEST(SkinColors, ParseColorCases)
{
    // One component outside 0 to 255 turns the whole colour black: -1,5,5 gives 0,0,0 and not
    // 0,5,5. Missing commas do not fill from the left: a lone 200 lands in blue, and 10,20 gives
    // 10,0,10.
    const ColorCase cases[] = {
        {L"0,128,255", 0, 128, 255}, {L" 12, 34 ,56 ", 12, 34, 56}, {L"300,0,0", 0, 0, 0},
        {L"-1,5,5", 0, 0, 0},        {L"200", 0, 0, 200},           {L"10,20", 10, 0, 10},
        {L"a,b,c", 0, 0, 0},         {L"1,2,3,4", 1, 2, 3},
    };
    for (const ColorCase& c : cases)
    {
        // Starting from 7,7,7 exposes a component that the parser leaves unwritten, since no case
        // expects a 7.
        tagSkinColor color{7, 7, 7};
        ParseColor(c.text, color);
        EXPECT_EQ(color.red, c.red) << c.text;
        EXPECT_EQ(color.green, c.green) << c.text;
        EXPECT_EQ(color.blue, c.blue) << c.text;
    }
    // A COLORREF keeps red in the low byte, so 0,128,255 reads as FF 80 00 in hex.
    EXPECT_EQ(SkinColorValue({0, 128, 255}), 0xFF8000U);
    tagSkinColor kept{1, 2, 3};
    // Empty text leaves the record as it was, unlike unreadable text such as a,b,c, which sets it
    // to zeros.
    ParseColor(L"", kept);
    EXPECT_EQ(SkinColorValue(kept), RGB(1, 2, 3));
}

class SkinColorsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folder.
        m_dir = std::filesystem::temp_directory_path() / ("kavo_colors_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        SetSkinColorsFolder(CString(m_dir.string().c_str()));
    }
    void TearDown() override
    {
        SetSkinColorsFolder(CString());
        kavo::FlushProfileCache();
        std::filesystem::remove_all(m_dir);
    }
    void Write(const std::string& body)
    {
        std::ofstream(m_dir / "BackColorConfig.ini") << body;
        kavo::FlushProfileCache();
    }
    std::filesystem::path m_dir;
};

TEST_F(SkinColorsFile, MissingFileOrKeyGivesTheStrongRed)
{
    tagSkinColor color;
    // 0x3434FF is red 255, green 52, blue 52, the fallback for a missing file and for a missing
    // key alike.
    EXPECT_EQ(ReadSkinColor(L"MainWindow", L"VideoBK", color), 0x3434FFU);
    Write("[MainWindow]\nVideoBK=1,2,3\n");
    EXPECT_EQ(ReadSkinColor(L"MainWindow", L"InputBoxBK", color), 0x3434FFU);
    // Section and key are found whatever their case.
    EXPECT_EQ(ReadSkinColor(L"mainwindow", L"videobk", color), RGB(1, 2, 3));
}

TEST_F(SkinColorsFile, EmptyValueRepeatsTheLastColourOfTheRecord)
{
    Write("[Search]\nA=9,8,7\nB=\n");
    tagSkinColor color;
    ReadSkinColor(L"Search", L"A", color);
    // B exists but is empty, so no fallback applies and the record still holds 9,8,7 from reading
    // A. The order of the two reads matters.
    EXPECT_EQ(ReadSkinColor(L"Search", L"B", color), RGB(9, 8, 7));
}

TEST_F(SkinColorsFile, OneBrushPerColour)
{
    Write("[MainWindow]\nInputBoxListBK=1,2,3\nOther=1,2,3\nThird=3,2,1\n");
    tagSkinColor color;
    const HBRUSH first = LoadBkBrush(L"MainWindow", L"InputBoxListBK", color);
    ASSERT_TRUE(first);
    EXPECT_EQ(LoadBkBrush(L"MainWindow", L"InputBoxListBK", color), first);
    // Another key with the same colour yields the same handle, so brushes are shared by colour and
    // not by key name. Deleting one would break its other users.
    EXPECT_EQ(LoadBkBrush(L"MainWindow", L"Other", color), first);
    EXPECT_NE(LoadBkBrush(L"MainWindow", L"Third", color), first);
    LOGBRUSH info{};
    CBrush::FromHandle(first)->GetLogBrush(&info);
    EXPECT_EQ(info.lbColor, RGB(1, 2, 3));
}

TEST_F(SkinColorsFile, VideoColoursLeaveTheBorderInTheRecord)
{
    Write("[MainWindow]\nVideoBK=0,0,0\nVideoBorderColor=255,255,255\n");
    tagSkinColor color;
    EXPECT_EQ(LoadVideoWndColors(L"MainWindow", L"VideoBK", L"VideoBorderColor", color, HWND()), 1);
    // The border is what remains in the record, so a caller cannot take the back colour from it
    // afterwards.
    EXPECT_EQ(SkinColorValue(color), RGB(255, 255, 255));
}

// The back colour, not the border colour, reaches the video grid.
TEST_F(SkinColorsFile, BackColourReachesTheVideoGrid)
{
    Write("[MainWindow]\nVideoBK=10,20,30\nVideoBorderColor=255,255,255\n");
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, HWND(),
                              HMENU()));
    CMarletCtrl grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &host, 1001));
    // The grid needs one pane before pane 0 can be asked for its handle below.
    grid.InvokeHelper(kMethodSetCount, {CMarletArg::I4(1)});
    tagSkinColor colour;
    EXPECT_EQ(LoadVideoWndColors(L"MainWindow", L"VideoBK", L"VideoBorderColor", colour, grid.GetSafeHwnd()), 1);
    EXPECT_EQ(SkinColorValue(colour), RGB(255, 255, 255));
    // Lets pending paint messages run, so that the grab sees the new colour.
    kavo::test::PumpEvents();
    const HWND pane =
        HWND::FromValue(static_cast<uint32_t>(grid.InvokeHelper(kMethodGetHandle, {CMarletArg::I4(0)}).Int()));
    ASSERT_TRUE(pane);
    const kavo::test::CGrabbedImage image = kavo::test::Grab(pane);
    EXPECT_EQ(image.Pixel(image.width / 2, image.height / 4), RGB(10, 20, 30));
    grid.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace
