// The default skin drawn at build time dresses the panel: every picture its
// buttons and background name is there at the size they are cut from, and the
// nine background pieces meet without seams around the grid, in the fixed
// design and maximised. The panel is also saved as a picture
// (manage_panel_skin.bmp under artefacts) for a person to look at when it fails.

#include "core/context/SkinColors.h"
#include "liveview/tests/BmpFile.h"
#include "liveview/tests/LiveTestWorld.h"
#include "platform/testing/Contrast.h"
#include "platform/testing/WinTest.h"
#include "platform/win/GdiObject.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinImageCache.h"
#include "res/resource.h"

#include <cstdlib>
#include <set>

namespace livetest {
namespace {

CString PicturePath(const CString& name)
{
    return CString(std::getenv("KAVO_BIN_DIR")) + L"/bmp/" + name;
}

std::string Narrow(const CString& text)
{
    return kavo::ToNarrow(text.GetString(), CP_UTF8);
}

// The picture names of the panel: each button state and each background piece.
std::set<CString> PanelPictureNames()
{
    std::set<CString> names;
    for (const tagPanelButton& button : kPanelButtons) {
        const CString family = button.family;
        if (family.Right(4) == L".bmp")
            names.insert(family);
        else
            for (const wchar_t* state : {L"_normal.bmp", L"_down.bmp", L"_over.bmp", L"_disable.bmp"})
                names.insert(family + state);
    }
    for (const tagBackgroundPiece& piece : BackgroundPieces(false, 1024, 768))
        names.insert(piece.picture);
    return names;
}

int Luminance(COLORREF c)
{
    return (GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c)) / 10;
}

class ManageDlgSkinTest : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        // The colours file of the default skin gives the video windows theirs.
        SetSkinColorsFolder(CString(std::getenv("KAVO_BIN_DIR")));
        for (const CString& name : PanelPictureNames()) {
            CBitmap picture;
            if (picture.LoadFromFile(PicturePath(name)))
                SkinImageCache::Instance().Store(name, HBITMAP::FromValue(picture.Detach().Value()));
        }
    }
    void TearDown() override
    {
        SkinImageCache::Instance().Clear();
        SetSkinColorsFolder(CString());
        LiveViewFixture::TearDown();
    }

    // Grabs the panel at that size and checks that the background pieces
    // meet without seams and that the grid sits inside its dark well.
    kavo::test::CGrabbedImage CheckPanel(int width, int height)
    {
        const kavo::test::CGrabbedImage image = kavo::test::Grab(panel.GetSafeHwnd());
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        if (image.width != width || image.height != height)
            return image;
        const int x = BackgroundPieces(true, width, height)[2].dest.left;
        const int y = BackgroundPieces(true, width, height)[1].dest.top;
        // Across the stretched column, in the title row and at the bottom edge.
        for (int row : {2, 33, height - 2})
            for (int col : {758, 759, x - 1, x, x + 1})
                EXPECT_EQ(image.Pixel(col, row), image.Pixel(757, row)) << col << "," << row;
        // Down the stretched row, at the left edge and at the right edge.
        for (int col : {0, 5, width - 1})
            for (int row : {649, 650, y - 1, y, y + 1})
                EXPECT_EQ(image.Pixel(col, row), image.Pixel(col, 648)) << col << "," << row;

        CRect grid;
        panel.m_VideoCtrl.GetWindowRect(&grid);
        panel.ScreenToClient(&grid);
        const COLORREF well = image.Pixel(13, 300);
        EXPECT_EQ(image.Pixel(grid.right, grid.top + 40), well) << "right of the grid";
        EXPECT_EQ(image.Pixel(grid.left + 40, grid.bottom), well) << "below the grid";
        EXPECT_LT(Luminance(well), 0x20);

        long long sum = 0;
        for (COLORREF c : image.pixels)
            sum += Luminance(c);
        EXPECT_LT(sum / static_cast<long long>(image.pixels.size()), 0x50) << "a dark window";
        return image;
    }
};

TEST_F(ManageDlgSkinTest, EveryPanelPictureIsDrawnAtItsSize)
{
    for (const tagPanelButton& button : kPanelButtons)
        for (const wchar_t* state : {L"_normal.bmp", L"_down.bmp", L"_over.bmp", L"_disable.bmp"}) {
            const CString family = button.family;
            const CString name = family.Right(4) == L".bmp" ? family : family + state;
            const SIZE size = SkinBitmapSize(SkinImageCache::Instance().Find(name));
            EXPECT_GE(size.cx, button.source.right) << Narrow(name);
            EXPECT_GE(size.cy, button.source.bottom) << Narrow(name);
        }
    // The pieces are stretched from their whole picture: a size other than
    // the one they are cut at would squeeze the corners or the middle.
    for (const tagBackgroundPiece& piece : BackgroundPieces(false, 1024, 768)) {
        const SIZE size = SkinBitmapSize(SkinImageCache::Instance().Find(piece.picture));
        EXPECT_EQ(size.cx, piece.source.cx) << Narrow(piece.picture);
        EXPECT_EQ(size.cy, piece.source.cy) << Narrow(piece.picture);
    }
}

// The side panels the panel shows (device tree, favourites, history) cut
// their buttons from these pictures and stretch the middle one.
TEST(DefaultSkinSidePanels, PicturesCoverWhatThePanelsCut)
{
    struct tagCut
    {
        const wchar_t* name;
        int width;
        int height;
    };
    const tagCut cuts[] = {
        {L"DeviceTree_head.bmp", 167, 34},       {L"DeviceTree_mid.bmp", 167, 1},
        {L"DeviceTree_bg.bmp", 167, 39},         {L"DeviceTreeHead_normal.bmp", 157, 22},
        {L"DeviceTreeHead_down.bmp", 157, 22},   {L"DeviceTreeHead_over.bmp", 157, 22},
        {L"DeviceTree_normal.bmp", 166, 34},     {L"DeviceTree_down.bmp", 166, 34},
        {L"DeviceTree_over.bmp", 166, 34},       {L"FavoriteBg_normal.bmp", 167, 37},
        {L"FavoriteBg_down.bmp", 167, 37},       {L"FavoriteBg_over.bmp", 167, 37},
        {L"HistoryBg_normal.bmp", 156, 35},      {L"HistoryBg_down.bmp", 156, 35},
        {L"HistoryBg_over.bmp", 156, 35},
    };
    for (const tagCut& cut : cuts) {
        CBitmap picture;
        ASSERT_TRUE(picture.LoadFromFile(PicturePath(cut.name))) << Narrow(cut.name);
        const SIZE size = SkinBitmapSize(picture);
        EXPECT_EQ(size.cx, 167) << Narrow(cut.name) << ": the panels are 167 wide";
        EXPECT_GE(size.cx, cut.width) << Narrow(cut.name);
        EXPECT_GE(size.cy, cut.height) << Narrow(cut.name);
    }
}

TEST_F(ManageDlgSkinTest, PaintsOneDarkWindowAtItsDesignAndMaximised)
{
    CreatePanel();
    WriteBmp(CheckPanel(1024, 768), "manage_panel_skin.bmp");

    host.MoveWindow(0, 0, 1400, 1100);
    panel.m_bMaximised = 1;
    panel.m_rcMonitor = RECT{0, 0, 1366, 1024};
    panel.MoveWindow(0, 0, 1366, 1024);
    panel.OnSplitLayout(4721);
    WriteBmp(CheckPanel(1366, 1024), "manage_panel_skin_maximised.bmp");
}

// An empty grid on the default skin shows its panes apart: the line round a
// pane that is not the current one stands out from the pane's inside, on
// each of its four sides.
TEST_F(ManageDlgSkinTest, EmptyPanesShowTheirFramesOnTheDefaultSkin)
{
    CreatePanel();
    panel.OnSplitLayout(4724);
    const int current = panel.m_VideoCtrl.GetCurWnd();
    const int pane = current == 5 ? 6 : 5;
    const HWND wnd = HWND::FromValue(static_cast<uint32_t>(panel.m_VideoCtrl.GetWndHandle(pane)));
    const kavo::test::CGrabbedImage image = kavo::test::Grab(wnd);
    ASSERT_GT(image.width, 10);
    ASSERT_GT(image.height, 10);
    const COLORREF inside = image.Pixel(image.width / 4, image.height / 4);
    const POINT sides[] = {{image.width / 2, 0},
                           {image.width / 2, image.height - 1},
                           {0, image.height / 2},
                           {image.width - 1, image.height / 2}};
    for (const POINT& side : sides)
        EXPECT_GE(kavo::test::ContrastRatio(image.Pixel(side.x, side.y), inside), 2.0) << side.x << "," << side.y;
}

TEST_F(ManageDlgSkinTest, SideTabsAndBottomButtonsShowTheirCaptions)
{
    CreatePanel();
    for (UINT id : {5273u, 5278u, 4988u, 4992u}) {
        auto* button = static_cast<CxSkinButton*>(panel.GetDlgItem(static_cast<int>(id)));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->m_strCaption.IsEmpty()) << id;
        EXPECT_EQ(button->m_strCaption, button->GetToolTipText()) << id;
    }
    auto* four = static_cast<CxSkinButton*>(panel.GetDlgItem(IDC_SPLIT_4));
    EXPECT_TRUE(four->m_strCaption.IsEmpty()) << "split buttons carry their count in the picture";
}

TEST_F(ManageDlgSkinTest, ButtonsOfTheDesignDoNotOverlap)
{
    CreatePanel();
    std::vector<std::pair<UINT, CRect>> placed;
    for (CxSkinButton& button : panel.m_Buttons) {
        const UINT id = static_cast<UINT>(button.GetDlgCtrlID());
        CRect place;
        button.GetWindowRect(&place);
        panel.ScreenToClient(&place);
        // The two alarm lamps take turns in one place.
        if (place.IsRectEmpty() || id == IDC_MANAGE_LIGHT_ON)
            continue;
        EXPECT_TRUE(CRect(0, 0, 1024, 768).PtInRect(place.BottomRight() - CSize(1, 1))) << id;
        for (const auto& [other, rect] : placed) {
            CRect common;
            EXPECT_FALSE(common.IntersectRect(&place, &rect)) << id << " over " << other;
        }
        placed.emplace_back(id, place);
    }
    EXPECT_EQ(placed.size(), 33u) << "with the task and system menu buttons";
}

} // namespace
} // namespace livetest
