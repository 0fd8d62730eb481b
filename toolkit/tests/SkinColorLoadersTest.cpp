#include "toolkit/SkinColorLoaders.h"

#include "platform/win/Profile.h"
#include "toolkit/ProcessListCtrl.h"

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
        m_dir = std::filesystem::temp_directory_path() / ("kavo_loaders_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        SetSkinColorsFolder(CString(m_dir.string().c_str()));
        std::ofstream(m_dir / "BackColorConfig.ini")
            << "[Alarm]\nHeadBk=1,2,3\nHeadText=4,5,6\nBorder=7,8,9\nCellBk=10,11,12\nCellText=300,0,0\n";
        kavo::FlushProfileCache();
    }
    void TearDown() override
    {
        SetSkinColorsFolder(CString());
        kavo::FlushProfileCache();
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;
};

TEST_F(SkinColorLoaders, ProcessListStoresEachColourForItsNextPaint)
{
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
    EXPECT_EQ(LoadComboBkColor(L"Alarm", L"HeadText", color, nullptr), 1);
    EXPECT_EQ(SkinColorValue(color), RGB(4, 5, 6));
}

}  // namespace
