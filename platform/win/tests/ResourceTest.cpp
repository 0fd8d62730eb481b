// The resource tables: the program's script and a test script's, found by id.

#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Resource.h"
#include "platform/win/detail/DcAccess.h"

#include <gtest/gtest.h>

namespace {

TEST(Resources, StringTableOfTheProgramAndOfTheTests)
{
    wchar_t buf[64];
    EXPECT_GT(LoadString(AfxGetResourceHandle(), 100, buf, 64), 5);
    EXPECT_EQ(std::wstring(buf).substr(0, 4), L"OLE ");

    // A null instance finds the test script's string. The 13 counts the ideograph as one character
    // and leaves the terminator out.
    ASSERT_EQ(LoadString(HINSTANCE(), 9003, buf, 64), 13);
    EXPECT_STREQ(buf, L"Sample text 例");
    // A short buffer takes what fits and stays terminated.
    ASSERT_EQ(LoadString(HINSTANCE(), 9003, buf, 4), 3);
    // Of the 4 places one goes to the terminator, so 3 characters are copied and 3 is returned.
    EXPECT_STREQ(buf, L"Sam");
    EXPECT_EQ(LoadString(HINSTANCE(), 4242, buf, 64), 0);
}

TEST(Resources, DialogTemplateAndMenuOfTheTestScript)
{
    const kavo::res::DialogEntry* dlg = FindDialogResource(9001);
    ASSERT_NE(dlg, nullptr);
    EXPECT_STREQ(dlg->caption, L"Sample");
    EXPECT_STREQ(dlg->fontFace, L"MS Shell Dlg");
    // Asserted, not expected: the lines below index the items, and a shorter table would be read
    // past its end.
    ASSERT_EQ(dlg->itemCount, 5u);
    EXPECT_STREQ(dlg->items[2].className, L"SysListView32");
    EXPECT_EQ(dlg->items[3].id, 1);
    EXPECT_EQ(FindDialogResource(4242), nullptr);

    const kavo::res::MenuResource* menu = FindMenuResource(9002);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->topCount, 1u);
    // The entries are one flat array with a popup followed by its children: 1 popup and 3 children
    // make 4, so entries[3] is the last child.
    ASSERT_EQ(menu->entryCount, 4u);
    EXPECT_EQ(menu->entries[0].childCount, 3u);
    EXPECT_EQ(menu->entries[3].id, 9202u);
}

TEST(Resources, IconsOfTheProgramLoadAtBothSizesAndAreShared)
{
    // The shared icon list's first ids and the application icon.
    for (UINT id : {128u, 1005u, 1006u, 1007u, 1034u, 144u, 220u, 224u}) {
        SCOPED_TRACE(id);
        HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
        ASSERT_TRUE(icon);
        // Loading the same id again must give the same handle, not a copy.
        EXPECT_EQ(LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(id)), icon);
        EXPECT_EQ(kavo::win::IconImage(icon, 16).width(), 16);
        EXPECT_EQ(kavo::win::IconImage(icon, 32).width(), 32);
        // Destroying a shared icon reports success but must leave the image, since other holders
        // of the same handle may still draw with it.
        EXPECT_TRUE(DestroyIcon(icon));
        EXPECT_EQ(kavo::win::IconImage(icon, 16).width(), 16) << "a resource icon outlives DestroyIcon";
    }
    EXPECT_FALSE(LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(4242)));
}

TEST(Resources, SizedIconAndCursorThroughLoadImage)
{
    HANDLE small = LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(1005), IMAGE_ICON, 16, 16, 0);
    ASSERT_TRUE(small);
    EXPECT_EQ(GetIconSize(HandleCast<HICON>(small)), CSize(16, 16));
    // A size of 0 x 0 leaves the choice to the loader, which gives 32 x 32 here; the icon above
    // names its size.
    HANDLE cursor = LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(318), IMAGE_CURSOR, 0, 0, 0);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(GetIconSize(HandleCast<HCURSOR>(cursor)), CSize(32, 32));
    EXPECT_TRUE(DestroyIcon(HandleCast<HICON>(small)));
    EXPECT_TRUE(DestroyIcon(HandleCast<HCURSOR>(cursor)));
}

TEST(Resources, LoadImageBitmapCastsToAWorkingBitmap)
{
    HANDLE image = LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(9004), IMAGE_BITMAP, 0, 0, 0);
    ASSERT_TRUE(image);
    const HBITMAP bitmap = HandleCast<HBITMAP>(image);
    // The cast changes the handle's type, not its value, so GetObject and DeleteObject below work
    // on the object LoadImage made.
    EXPECT_EQ(bitmap.Value(), image.Value());
    BITMAP info{};
    // GetObject returns the number of bytes it filled in; the full size shows that the whole
    // structure was written.
    ASSERT_EQ(GetObject(bitmap, sizeof(BITMAP), &info), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(info.bmWidth, 8);
    // A null handle stays null, and a GDI object handle reads back as its own kind.
    EXPECT_FALSE(HandleCast<HBITMAP>(HANDLE()));
    EXPECT_EQ(HandleCast<HBITMAP>(HGDIOBJ(bitmap)), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(Resources, BitmapResourceKeepsItsPixels)
{
    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadBitmap(9004));
    BITMAP info{};
    ASSERT_EQ(bmp.GetBitmap(&info), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(info.bmWidth, 8);
    EXPECT_EQ(info.bmHeight, 8);
    // Declared after the bitmap, so it is destroyed first and the bitmap outlives the DC it is
    // selected into.
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    dc.SelectObject(&bmp);
    EXPECT_EQ(dc.GetPixel(3, 0), RGB(0, 0, 200));
    EXPECT_EQ(dc.GetPixel(0, 4), RGB(0, 160, 0));
    EXPECT_EQ(dc.GetPixel(3, 4), RGB(255, 0, 255));
    // One step of red away from the pixel at (3, 4): a load that reduced the colours would make
    // the two alike and fail here.
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(254, 0, 255));
    EXPECT_FALSE(CBitmap().LoadBitmap(4242));
}

} // namespace
