#include "platform/testing/WinTest.h"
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
