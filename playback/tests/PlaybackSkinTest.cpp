#include "platform/win/GdiObject.h"
#include "platform/win/Resource.h"
#include "platform/win/WinGdi.h"
#include "toolkit/SkinTables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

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

} // namespace
