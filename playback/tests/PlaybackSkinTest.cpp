#include "platform/testing/WinTest.h"
#include "playback/PbToolDlg.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Resource.h"
#include "platform/win/WinGdi.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/SkinTables.h"
#include "toolkit/StaticEx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::filesystem::path SkinPicture(int image)
{
    return std::filesystem::path(std::getenv("KAVO_BIN_DIR")) / "bmp" / std::filesystem::path(SkinImageTable[image].name);
}

// Every picture a row of the playback skin table names was drawn by the skin
// generator, and is large enough for the piece the row cuts out of it.
TEST(PlaybackSkin, EveryPictureOfTheTableExistsAtItsCutSize)
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("KAVO_BIN_DIR")) / "bmp";
    for (int row = 0; row < kSkinButtonCount; ++row) {
        const tagSkinButtonRow& r = SkinButtonTable[row];
        for (const tagSkinStatePiece& state : {r.normal, r.pressed, r.hovered, r.disabled}) {
            const std::filesystem::path file = folder / std::filesystem::path(SkinImageTable[state.image].name);
            SCOPED_TRACE("row " + std::to_string(row) + " " + file.filename().string());
            ASSERT_TRUE(std::filesystem::exists(file));
            const HANDLE picture =
                LoadImage(HINSTANCE(), CString(file.string().c_str()), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
            ASSERT_TRUE(picture);
            BITMAP info{};
            ASSERT_NE(GetObject(HGDIOBJ(picture.Value()), sizeof(info), &info), 0);
            const RECT& piece = SkinRectTable[state.piece];
            EXPECT_GE(info.bmWidth, piece.right);
            EXPECT_GE(info.bmHeight, piece.bottom);
            DeleteObject(HGDIOBJ(picture.Value()));
        }
    }
}

// The download page writes "StartDownload" and "EndDownload" on its two
// buttons: a face with a word of its own drawn in shows both words over
// each other. Inside its border every pixel of the face is the face colour.
TEST(PlaybackSkin, TheDownloadButtonsFacesCarryNoText)
{
    for (int row : {28, 29}) {
        const tagSkinButtonRow& r = SkinButtonTable[row];
        for (const tagSkinStatePiece& state : {r.normal, r.pressed, r.hovered, r.disabled}) {
            SCOPED_TRACE("row " + std::to_string(row) + " " + SkinPicture(state.image).filename().string());
            const HANDLE loaded = LoadImage(HINSTANCE(), CString(SkinPicture(state.image).string().c_str()),
                                            IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
            CBitmap picture;
            ASSERT_TRUE(picture.Attach(HGDIOBJ(loaded.Value())));
            BITMAP info{};
            ASSERT_NE(picture.GetBitmap(&info), 0);
            std::vector<uint32_t> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
            ASSERT_EQ(picture.GetBitmapBits(static_cast<DWORD>(pixels.size() * 4), pixels.data()), pixels.size() * 4);
            const RECT& piece = SkinRectTable[state.piece];
            const uint32_t face = pixels[static_cast<size_t>(piece.top + 1) * info.bmWidth + piece.left + 1];
            int other = 0;
            for (int y = piece.top + 1; y < piece.bottom - 1; ++y)
                for (int x = piece.left + 1; x < piece.right - 1; ++x)
                    other += pixels[static_cast<size_t>(y) * info.bmWidth + x] != face;
            EXPECT_EQ(other, 0);
        }
    }
}

// The glyph the skin description draws into each piece of the playback
// button strip, by the piece's rectangle.
std::map<std::string, std::string> StripGlyphs()
{
    std::ifstream in(std::filesystem::path(std::getenv("KAVO_BIN_DIR")) / "skin" / "tables.skin");
    std::map<std::string, std::string> glyphs;
    bool strip = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind, first, second;
        words >> kind >> first >> second;
        if (kind == "states")
            strip = first == "blackplay_play_up.bmp";
        else if (kind == "piece" && strip)
            glyphs[first] = second;
    }
    return glyphs;
}

// The glyph of the strip piece that holds a button's cut-out rectangle.
std::string GlyphAt(const std::map<std::string, std::string>& glyphs, const RECT& cut)
{
    for (const auto& [rect, glyph] : glyphs) {
        RECT piece{};
        char comma = 0;
        std::istringstream(rect) >> piece.left >> comma >> piece.top >> comma >> piece.right >> comma >> piece.bottom;
        if (cut.left >= piece.left && cut.right <= piece.right && cut.top >= piece.top && cut.bottom <= piece.bottom)
            return glyph;
    }
    return "none";
}

// Each button of the playback window and of its full-screen bar shows the
// picture of what it does: the strip is drawn in the order of the cut-out
// rectangles the two tables give the buttons.
TEST(PlaybackSkin, EachPlaybackButtonCutsTheGlyphOfItsFunction)
{
    const std::map<std::string, std::string> glyphs = StripGlyphs();
    ASSERT_EQ(glyphs.size(), 13u);
    const struct
    {
        int row;
        int id;
        const char* glyph;
    } window[] = {
        {7, 1037, "@camera"}, {8, 1038, "@dot"},          {9, 1018, "@pause"},    {10, 2003, "@play"},
        {11, 1016, "@fast"},  {12, 1017, "@slow"},        {13, 1039, "@stepforward"}, {14, 1019, "@stop"},
        {15, 1040, "@stopall"}, {16, 1041, "@loop"},      {39, 5687, "@search"},  {35, 4948, "@grid"},
    };
    for (const auto& b : window) {
        const tagSkinButtonRow& row = SkinButtonTable[b.row];
        EXPECT_EQ(row.id, b.id) << "row " << b.row;
        for (const tagSkinStatePiece& state : {row.normal, row.pressed, row.hovered, row.disabled})
            EXPECT_EQ(GlyphAt(glyphs, SkinRectTable[state.piece]), b.glyph) << "button " << b.id;
    }
    const struct
    {
        int id;
        const char* glyph;
    } bar[] = {
        {CPbToolDlg::IDC_PBT_CAPTURE, "@camera"}, {CPbToolDlg::IDC_PBT_RECORD, "@dot"},
        {CPbToolDlg::IDC_PBT_PAUSE, "@pause"},    {CPbToolDlg::IDC_PBT_PLAY, "@play"},
        {CPbToolDlg::IDC_PBT_QUICK, "@fast"},     {CPbToolDlg::IDC_PBT_SLOW, "@slow"},
        {CPbToolDlg::IDC_PBT_NEXT_FRAME, "@stepforward"}, {CPbToolDlg::IDC_PBT_STOP, "@stop"},
        {CPbToolDlg::IDC_PBT_MULTI, "@search"},
    };
    for (const auto& b : bar) {
        RECT sprite{};
        ASSERT_TRUE(CPbToolDlg::SpriteOf(b.id, &sprite)) << b.id;
        EXPECT_EQ(GlyphAt(glyphs, sprite), b.glyph) << "bar button " << b.id;
    }
}

// Slow is not drawn as rewind (fast mirrored), and the volume picture of the
// window and the bar is a speaker, not the play triangle.
TEST(PlaybackSkin, SlowAndVolumePicturesReadAsTheirFunctions)
{
    const std::filesystem::path file = std::filesystem::path(std::getenv("KAVO_BIN_DIR")) / "bmp" /
                                       "blackplay_play_up.bmp";
    const HANDLE loaded = LoadImage(HINSTANCE(), CString(file.string().c_str()), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    CBitmap picture;
    ASSERT_TRUE(picture.Attach(HGDIOBJ(loaded.Value())));
    BITMAP info{};
    ASSERT_NE(picture.GetBitmap(&info), 0);
    std::vector<uint32_t> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    ASSERT_EQ(picture.GetBitmapBits(static_cast<DWORD>(pixels.size() * 4), pixels.data()), pixels.size() * 4);
    const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * info.bmWidth + x]; };
    // The fast piece is 138..163, the slow one 165..190: both 25 wide.
    int differing = 0;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 25; ++x)
            differing += at(165 + x, y) != at(138 + 24 - x, y);
    EXPECT_GT(differing, 20) << "slow is more than fast turned round";

    std::ifstream in(std::filesystem::path(std::getenv("KAVO_BIN_DIR")) / "skin" / "tables.skin");
    std::string style;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind, name, width, height;
        words >> kind >> name >> width >> height;
        if (kind == "picture" && name == "videoimp_volume_normal.bmp")
            words >> style;
    }
    EXPECT_EQ(style, "arrow-speaker");
}

// How far a skin label of this height writes the text: the right edge of its
// ink in a label wide enough for all of it.
int InkWidth(int height, const wchar_t* text)
{
    CWnd host;
    EXPECT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 400, 100), nullptr, 0));
    CStaticEx label;
    label.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, height), &host, 0xFFFF);
    label.m_clrStaticText = RGB(255, 255, 255);
    const kavo::test::CGrabbedImage empty = kavo::test::Grab(label.GetSafeHwnd());
    label.SetText(text);
    const kavo::test::CGrabbedImage written = kavo::test::Grab(label.GetSafeHwnd());
    int right = 0;
    for (int y = 0; y < written.height; ++y)
        for (int x = 0; x < written.width; ++x)
            if (written.Pixel(x, y) != empty.Pixel(x, y))
                right = std::max(right, x + 1);
    label.DestroyWindow();
    host.DestroyWindow();
    return right;
}

// Under each of the 8 strip positions of the slice page stand its time label
// and its number label: each holds its longest text, and the two keep apart,
// so "23:59:59" and "20/20" never run into one another.
TEST(PlaybackSkin, TheSliceStripLabelsHoldTheirTextsApart)
{
    const CString ini = CString(std::getenv("KAVO_BIN_DIR")) + L"/Interface/SliceAnalyse.ini";
    for (int p = 0; p < 8; ++p) {
        SCOPED_TRACE("strip position " + std::to_string(p));
        CString name;
        name.Format(L"FlagTime%d", p + 1);
        const CRect time = CLoadBmp::ReadControlRect(name, L"StaticText", ini);
        name.Format(L"FlagNum%d", p + 1);
        const CRect number = CLoadBmp::ReadControlRect(name, L"StaticText", ini);
        ASSERT_FALSE(time.IsRectEmpty());
        ASSERT_FALSE(number.IsRectEmpty());
        const int left = 46 + 117 * p;
        EXPECT_GE(time.left, left);
        EXPECT_LE(number.right, left + 115);
        EXPECT_GE(time.top, 686) << "below the slice window";
        EXPECT_GE(number.left - time.right, 4) << "a gap between the two labels";
        EXPECT_LE(InkWidth(time.Height(), L"23:59:59"), time.Width());
        EXPECT_LE(InkWidth(number.Height(), L"20/20"), number.Width());
    }
}

} // namespace
