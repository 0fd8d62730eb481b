// Blind probes: the colours file "BackColorConfig.ini" and its loaders.

#include "core/context/SkinColors.h"
#include "platform/marlet/MarletCtrl.h"
#include "platform/win/CommCtrl.h"
#include "toolkit/ProcessHeaderCtrl.h"
#include "toolkit/ProcessListCtrl.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/SkinColorLoaders.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Dc.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/Profile.h"
#include "platform/win/TreeCtrl.h"
#include "platform/win/Wnd.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Checks how colours are read from "BackColorConfig.ini" and handed on to controls, device
// contexts and brushes. The fixture first points the reader at a temporary folder; a test then
// writes the ini text and calls ReadSkinColor or one of the Load functions. All of these fill a
// tagSkinColor record passed in by the caller, and several tests reuse one record to show what a
// read leaves in it. The profile cache has to be flushed after each change of the file, so Write
// does both steps together.
class ProbeSkinColourFile : public ::testing::Test
{
protected:
    void SetUp() override { SetSkinColorsFolder(m_folder.Folder()); }
    // The folder setting lives outside the fixture, so it is put back here. The flush keeps values
    // cached from this test's file out of the next test.
    void TearDown() override
    {
        SetSkinColorsFolder(CString());
        kavo::FlushProfileCache();
    }
    // Truncation replaces the whole file, so sections from an earlier Write are gone. The stream
    // is a temporary that closes at the end of its statement, which puts the text on disk before
    // the cache is flushed.
    void Write(const std::string& body)
    {
        std::ofstream(m_folder.Path() / "BackColorConfig.ini", std::ios::binary | std::ios::trunc) << body;
        kavo::FlushProfileCache();
    }

    // Built before SetUp and destroyed after TearDown, so the folder exists for as long as the
    // reader points at it.
    CTestFolder m_folder{"probe_colours"};
};

TEST_F(ProbeSkinColourFile, MissingFileGivesTheDefaultRed)
{
    tagSkinColor color;
    // A COLORREF holds blue, green and red from the high byte down: 0x3434FF is blue 0x34 (52),
    // green 0x34 (52) and red 0xFF (255).
    EXPECT_EQ(ReadSkinColor(L"MainWindow", L"DeviceTreeCtrlBK", color), COLORREF(0x3434FF));
    EXPECT_EQ(color.red, 255);
    EXPECT_EQ(color.green, 52);
    EXPECT_EQ(color.blue, 52);

    // Now the file exists but lacks first the section and then the key. Both cases must end in the
    // same default as a missing file.
    Write("[Alarm]\nAlarmTreeCtrlBK=1,2,3\n");
    tagSkinColor other;
    EXPECT_EQ(ReadSkinColor(L"MainWindow", L"VideoBK", other), COLORREF(0x3434FF)) << "missing section";
    EXPECT_EQ(ReadSkinColor(L"Alarm", L"AlarmTreeCtrlTextColor", other), COLORREF(0x3434FF)) << "missing key";
}

TEST_F(ProbeSkinColourFile, ValuesParseAsRedGreenBlue)
{
    // One number outside 0 to 255 turns the whole colour black, as in B, C and I. Spaces around a
    // number and letters after it are ignored (D, G). Short values have fixed results too: "200"
    // gives 0,0,200 and "10,20" gives 10,0,10.
    Write("[MainWindow]\n"
          "A=0,128,255\n"
          "B=300,0,0\n"
          "C=-1,5,5\n"
          "D= 12, 34 ,56 \n"
          "E=200\n"
          "F=10,20\n"
          "G=7x,8,9y\n"
          "H=255,255,255\n"
          "I=0,0,256\n");
    struct Case
    {
        const wchar_t* key;
        int red, green, blue;
        COLORREF value;
    } cases[] = {
        {L"A", 0, 128, 255, 0xFF8000},
        {L"B", 0, 0, 0, 0x000000},
        {L"C", 0, 0, 0, 0x000000},
        {L"D", 12, 34, 56, RGB(12, 34, 56)},
        {L"E", 0, 0, 200, RGB(0, 0, 200)},
        {L"F", 10, 0, 10, RGB(10, 0, 10)},
        {L"G", 7, 8, 9, RGB(7, 8, 9)},
        {L"H", 255, 255, 255, 0xFFFFFF},
        {L"I", 0, 0, 0, 0x000000},
    };
    for (const Case& c : cases) {
        tagSkinColor color;
        // A start value that no row expects. In the rows that expect red 0, a read that left the
        // field alone would show up as 99.
        color.red = 99;
        // The key is narrowed for the message because a narrow stream would print a wide pointer
        // as an address.
        EXPECT_EQ(ReadSkinColor(L"MainWindow", c.key, color), c.value) << CStringA(c.key).GetString();
        EXPECT_EQ(color.red, c.red) << CStringA(c.key).GetString();
        EXPECT_EQ(color.green, c.green) << CStringA(c.key).GetString();
        EXPECT_EQ(color.blue, c.blue) << CStringA(c.key).GetString();
    }
}

// An empty value differs from a missing key: the record keeps its colour and that colour is
// returned, where a missing key would give the default red.
TEST_F(ProbeSkinColourFile, PresentButEmptyValueRepeatsTheLastColourOfTheRecord)
{
    Write("[Search]\nFirst=1,2,3\nEmpty=\n");
    tagSkinColor color;
    ASSERT_EQ(ReadSkinColor(L"Search", L"First", color), RGB(1, 2, 3));
    EXPECT_EQ(ReadSkinColor(L"Search", L"Empty", color), RGB(1, 2, 3));

    // A second record with its own colour shows that the result comes from the record passed in.
    // If the reader remembered the last colour itself, this would give 1,2,3 again.
    tagSkinColor fresh;
    fresh.red = 40;
    fresh.green = 50;
    fresh.blue = 60;
    EXPECT_EQ(ReadSkinColor(L"Search", L"Empty", fresh), RGB(40, 50, 60)) << "the caller's own start colour";
}

TEST_F(ProbeSkinColourFile, LoadersApplyTheColourToTheirTargets)
{
    // Each key has its own three numbers, so a loader that reads the wrong key or sets the wrong
    // property fails its check.
    Write("[MainWindow]\nDeviceTreeCtrlBK=1,2,3\nDeviceTreeCtrlTextColor=4,5,6\n"
          "[Search]\nFileSearchListCtrlBK=7,8,9\nListTextBK=10,11,12\nListText=13,14,15\n"
          "[map]\nmapSearchBoxBK=16,17,18\nmapSearchBoxTextColor=19,20,21\n");
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 300, 300), nullptr, 0));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 1));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 100, 100, 200), &parent, 2));

    tagSkinColor color;
    EXPECT_EQ(LoadTreeBkColor(L"MainWindow", L"DeviceTreeCtrlBK", color, &tree), 1);
    EXPECT_EQ(tree.GetBkColor(), RGB(1, 2, 3));
    EXPECT_EQ(LoadTreeTextColor(L"MainWindow", L"DeviceTreeCtrlTextColor", color, &tree), 1);
    EXPECT_EQ(tree.GetTextColor(), RGB(4, 5, 6));
    EXPECT_EQ(LoadListBkColor(L"Search", L"FileSearchListCtrlBK", color, &list), 1);
    EXPECT_EQ(list.GetBkColor(), RGB(7, 8, 9));
    EXPECT_EQ(LoadListTextBkColor(L"Search", L"ListTextBK", color, &list), 1);
    EXPECT_EQ(list.GetTextBkColor(), RGB(10, 11, 12));
    EXPECT_EQ(LoadListTextColor(L"Search", L"ListText", color, &list), 1);
    EXPECT_EQ(list.GetTextColor(), RGB(13, 14, 15));

    // A memory device context made from nullptr matches the screen and needs no window.
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_EQ(LoadDCBkColor(L"map", L"mapSearchBoxBK", color, &dc), 1);
    EXPECT_EQ(dc.GetBkColor(), RGB(16, 17, 18));
    EXPECT_EQ(LoadDCTextColor(L"map", L"mapSearchBoxTextColor", color, &dc), 1);
    EXPECT_EQ(dc.GetTextColor(), RGB(19, 20, 21));
    // The shared record holds the colour of the latest load, here 19,20,21.
    EXPECT_EQ(color.red, 19);

    // Only the handle is checked for the brush; the colour it was made from is seen through the
    // record, whose blue becomes 18.
    EXPECT_NE(LoadBkBrush(L"map", L"mapSearchBoxBK", color), HBRUSH{});
    EXPECT_EQ(color.blue, 18);
    // Destroying the parent also destroys the child windows, while the C++ objects that wrap them
    // are still in scope.
    parent.DestroyWindow();
}

TEST_F(ProbeSkinColourFile, OwnListAndComboLoadersStoreTheirColours)
{
    Write("[Search]\nHead=1,2,3\nHeadText=4,5,6\nBorder=7,8,9\nCell=10,11,12\nCellText=13,14,15\n"
          "[map]\nBox=16,17,18\nBoxText=19,20,21\n");
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 300, 300), nullptr, 0));
    CProcessListCtrl list;
    // Fixed owner drawing works only in report view, so the two list styles belong together.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 200, 100), &parent, 1));
    CSkinCbx combo;
    // For a drop-down combo box the height of 100 includes the opened list, not just the closed
    // field.
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 120, 100, 220), &parent, 2));

    tagSkinColor color;
    EXPECT_EQ(LoadListHeadBkColor(L"Search", L"Head", color, &list), 1);
    // Head colours are stored in the list's header object, while the border and cell colours below
    // sit in the list itself.
    EXPECT_EQ(list.Header().m_clrHeadBk, RGB(1, 2, 3));
    EXPECT_EQ(LoadListHeadTextColor(L"Search", L"HeadText", color, &list), 1);
    EXPECT_EQ(list.Header().m_clrHeadText, RGB(4, 5, 6));
    EXPECT_EQ(LoadListCellBorderColor(L"Search", L"Border", color, &list), 1);
    EXPECT_EQ(list.m_clrBorder, RGB(7, 8, 9));
    EXPECT_EQ(LoadListCellBkColor(L"Search", L"Cell", color, &list), 1);
    EXPECT_EQ(list.m_clrBk, RGB(10, 11, 12));
    EXPECT_EQ(LoadListCellTextColor(L"Search", L"CellText", color, &list), 1);
    EXPECT_EQ(list.m_clrText, RGB(13, 14, 15));
    EXPECT_EQ(LoadComboBkColor(L"map", L"Box", color, &combo), 1);
    EXPECT_EQ(combo.m_backColor, RGB(16, 17, 18));
    EXPECT_EQ(LoadComboTextColor(L"map", L"BoxText", color, &combo), 1);
    EXPECT_EQ(combo.m_textColor, RGB(19, 20, 21));
    parent.DestroyWindow();
}

TEST_F(ProbeSkinColourFile, VideoGridGetsTheBackColourAndTheRecordKeepsTheBorderColour)
{
    Write("[MainWindow]\nVideoBK=10,200,30\nVideoBorderColor=255,255,255\n");
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 240, 180), nullptr, 0));
    CMarletCtrl video;
    ASSERT_TRUE(video.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 240, 180), &parent, 100));

    tagSkinColor color;
    // One record serves both keys. The border colour is read last, so white remains in it, while
    // the back colour can only be checked in the painted pixels.
    EXPECT_EQ(LoadVideoWndColors(L"MainWindow", L"VideoBK", L"VideoBorderColor", color, video.GetSafeHwnd()), 1);
    EXPECT_EQ(color.red, 255);
    EXPECT_EQ(color.green, 255);
    EXPECT_EQ(color.blue, 255);

    const kavo::test::CGrabbedImage image = kavo::test::Grab(video.GetSafeHwnd());
    ASSERT_GT(image.width, 0);
    size_t back = 0;
    for (COLORREF pixel : image.pixels)
        back += pixel == RGB(10, 200, 30);
    // At the full 240 by 180 size there are 43200 pixels, so more than 10800 must match. The
    // margin leaves room for borders and whatever else the grid draws.
    EXPECT_GT(back, image.pixels.size() / 4) << "the grid is painted in the back colour";
    parent.DestroyWindow();
}

} // namespace
