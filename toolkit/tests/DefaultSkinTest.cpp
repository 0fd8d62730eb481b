// The default skin drawn at build time holds every picture the built-in
// tables and the scroll-bar scheme name, large enough for their pieces.

#include "platform/win/GdiObject.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/ScrollSkin.h"
#include "toolkit/SkinTables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// A picture that can't be loaded counts as {0, 0}, so a missing file fails the size checks below
// by name instead of stopping the run.
SIZE PictureSize(const std::wstring& name)
{
    // KAVO_BIN_DIR has to be set before the run: getenv gives null for an unset variable, and a
    // std::string can't be built from null.
    const std::string folder = std::string(std::getenv("KAVO_BIN_DIR")) + "/bmp/";
    CBitmap picture;
    if (!picture.LoadFromFile(CString(folder.c_str()) + name.c_str()))
        return SIZE{0, 0};
    return SkinBitmapSize(picture);
}

TEST(DefaultSkin, TablePicturesCoverTheirPieces)
{
    for (const tagSkinButtonRow& row : SkinButtonTable)
        for (const tagSkinStatePiece& state : {row.normal, row.pressed, row.hovered, row.disabled})
        {
            const std::wstring name = SkinImageTable[state.image].name;
            const SIZE size = PictureSize(name);
            // A state holds two indexes, one into the picture table and one into the rectangle
            // table. Right and bottom are exclusive, so a picture exactly as wide as piece.right
            // is enough.
            const RECT& piece = SkinRectTable[state.piece];
            EXPECT_GE(size.cx, piece.right) << std::string(name.begin(), name.end());
            EXPECT_GE(size.cy, piece.bottom) << std::string(name.begin(), name.end());
        }
    for (const tagSkinImage& image : SkinImageTable)
        EXPECT_GT(PictureSize(image.name).cx, 0) << std::wstring(image.name).size();
}

TEST(DefaultSkin, EveryScrollBarPartAndTheDefault)
{
    for (int part = 111; part <= 146; ++part)
        EXPECT_GT(PictureSize(CScrollSkin::PartKey(part).GetString()).cx, 0) << part;
    EXPECT_GT(PictureSize(kScrollSkinDefaultKey).cx, 0);
}

}  // namespace
