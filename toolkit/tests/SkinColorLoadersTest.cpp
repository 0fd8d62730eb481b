/*
 * Checks the functions that read a colour by section and key from BackColorConfig.ini, fill a
 * tagSkinColor record and pass the colour on to a control or device context. The fixture writes
 * the file into a temporary folder, points the loaders at it and flushes the profile cache. The
 * tests then call the loaders and read the colours back from the targets.
 */
#include "toolkit/SkinColorLoaders.h"

#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/Profile.h"
#include "platform/win/TreeCtrl.h"
#include "toolkit/ProcessListCtrl.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class SkinColorLoaders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_dir = std::filesystem::temp_directory_path() / ("kavo_loaders_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        SetSkinColorsFolder(CString(m_dir.string().c_str()));
        std::ofstream(m_dir / "BackColorConfig.ini")
            << "[Alarm]\nHeadBk=1,2,3\nHeadText=4,5,6\nBorder=7,8,9\nCellBk=10,11,12\nCellText=300,0,0\n";
        kavo::FlushProfileCache();
    }
    void TearDown() override
    {
        // The folder setting and the profile cache outlive the fixture object, so both are reset
        // for the tests that follow.
        SetSkinColorsFolder(CString());
        kavo::FlushProfileCache();
        std::filesystem::remove_all(m_dir);
    }
    void Write(const std::string& body)
    {
        std::ofstream(m_dir / "BackColorConfig.ini") << body;
        // Without the flush a read could still get the text that SetUp wrote.
        kavo::FlushProfileCache();
    }
    std::filesystem::path m_dir;
};

TEST_F(SkinColorLoaders, ProcessListStoresEachColourForItsNextPaint)
{
    // The list has no window here; the loaders only have to leave the colours in its members and
    // in those of its header.
    CProcessListCtrl list;
    tagSkinColor color;
    LoadListHeadBkColor(L"Alarm", L"HeadBk", color, &list);
    LoadListHeadTextColor(L"Alarm", L"HeadText", color, &list);
    LoadListCellBorderColor(L"Alarm", L"Border", color, &list);
    LoadListCellBkColor(L"Alarm", L"CellBk", color, &list);
    LoadListCellTextColor(L"Alarm", L"CellText", color, &list);
    EXPECT_EQ(list.Header().m_clrHeadBk, RGB(1, 2, 3));
    EXPECT_EQ(list.Header().m_clrHeadText, RGB(4, 5, 6));
    EXPECT_EQ(list.m_clrBorder, RGB(7, 8, 9));
    EXPECT_EQ(list.m_clrBk, RGB(10, 11, 12));
    // A part outside 0..255 makes the colour black.
    EXPECT_EQ(list.m_clrText, RGB(0, 0, 0));
}

TEST_F(SkinColorLoaders, WithoutTargetOnlyTheRecordIsFilled)
{
    tagSkinColor color;
    // A null target is allowed: the call still returns 1 and fills the record.
    EXPECT_EQ(LoadComboBkColor(L"Alarm", L"HeadText", color, nullptr), 1);
    EXPECT_EQ(SkinColorValue(color), RGB(4, 5, 6));
}

// Each loader hands its colour to its own target.
TEST_F(SkinColorLoaders, EachLoaderColoursItsTarget)
{
    // Only the red part differs, from 1 to 9 in file order, so a colour that lands on the wrong
    // target shows up as a wrong number.
    Write("[Probe]\nTreeBk=1,0,0\nTreeText=2,0,0\nListBk=3,0,0\nListTextBk=4,0,0\nListText=5,0,0\n"
          "DcBk=6,0,0\nDcText=7,0,0\nComboBk=8,0,0\nComboText=9,0,0\n");
    skintest::CHostWnd host;
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host, 1));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(100, 0, 200, 100), &host, 2));
    CSkinCbx combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VISIBLE, CRect(200, 0, 300, 80), &host, 3));
    CDC dc;
    // A memory device context is enough, as it keeps its text and back colours without a window.
    dc.CreateCompatibleDC(nullptr);
    tagSkinColor colour;
    EXPECT_EQ(LoadTreeBkColor(L"Probe", L"TreeBk", colour, &tree), 1);
    EXPECT_EQ(LoadTreeTextColor(L"Probe", L"TreeText", colour, &tree), 1);
    EXPECT_EQ(LoadListBkColor(L"Probe", L"ListBk", colour, &list), 1);
    EXPECT_EQ(LoadListTextBkColor(L"Probe", L"ListTextBk", colour, &list), 1);
    EXPECT_EQ(LoadListTextColor(L"Probe", L"ListText", colour, &list), 1);
    EXPECT_EQ(LoadDCBkColor(L"Probe", L"DcBk", colour, &dc), 1);
    EXPECT_EQ(LoadDCTextColor(L"Probe", L"DcText", colour, &dc), 1);
    EXPECT_EQ(LoadComboBkColor(L"Probe", L"ComboBk", colour, &combo), 1);
    EXPECT_EQ(LoadComboTextColor(L"Probe", L"ComboText", colour, &combo), 1);
    EXPECT_EQ(tree.GetBkColor(), RGB(1, 0, 0));
    EXPECT_EQ(tree.GetTextColor(), RGB(2, 0, 0));
    EXPECT_EQ(list.GetBkColor(), RGB(3, 0, 0));
    EXPECT_EQ(list.GetTextBkColor(), RGB(4, 0, 0));
    EXPECT_EQ(list.GetTextColor(), RGB(5, 0, 0));
    EXPECT_EQ(dc.GetBkColor(), RGB(6, 0, 0));
    EXPECT_EQ(dc.GetTextColor(), RGB(7, 0, 0));
    EXPECT_EQ(combo.m_backColor, RGB(8, 0, 0));
    EXPECT_EQ(combo.m_textColor, RGB(9, 0, 0));
    EXPECT_EQ(SkinColorValue(colour), RGB(9, 0, 0)) << "the record holds the last colour read";
    // The brush takes its colour from whatever key is named: TreeText holds 2,0,0.
    const HBRUSH brush = LoadBkBrush(L"Probe", L"TreeText", colour);
    LOGBRUSH info{};
    // A brush handle does not show its colour, so it is read back from the brush's LOGBRUSH.
    CBrush::FromHandle(brush)->GetLogBrush(&info);
    EXPECT_EQ(info.lbColor, RGB(2, 0, 0));
}

}  // namespace
