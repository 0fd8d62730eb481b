#include "platform/win/GdiObject.h"
#include "platform/win/Resource.h"
#include "platform/win/WinGdi.h"
#include "toolkit/SkinTables.h"

#include <gtest/gtest.h>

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

} // namespace
