// The wall picture read from the picture folder: the name comes from the
// TV-wall server, so a name leading out of the folder reads nothing and the
// shown picture stays. A wall window that is gone is not found by the routing.

#include "tvwall/TvWallPicture.h"
#include "tvwall/tests/WallPictureFile.h"

#include "core/context/CommonData.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"
#include "tvwall/TvWallWnd.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TvWallRecord WallNamed(const char* picture)
{
    TvWallRecord wall;
    std::snprintf(wall.pic, sizeof wall.pic, "%s", picture);
    return wall;
}

TEST(TvWallPictureTest, OnlyAPlainNameOfThePictureFolderIsRead)
{
    CTestFolder root("tvwall-picture");
    const std::filesystem::path folder = root.Path() / "vms";
    std::filesystem::create_directories(folder);
    WritePicture(folder / "wall.bmp");
    WritePicture(root.Path() / "outside.bmp");
    const CString pictures = kavo::WidePath(folder);

    HBITMAP picture = HBITMAP();
    ASSERT_TRUE(LoadTvWallPictureOf(pictures, WallNamed("wall.bmp"), &picture));
    const HBITMAP shown = picture;
    for (const char* name : {"../outside.bmp", "sub/../../outside.bmp", "/etc/passwd"}) {
        EXPECT_FALSE(LoadTvWallPictureOf(pictures, WallNamed(name), &picture)) << name;
        EXPECT_EQ(picture, shown) << name << ": the shown picture stays";
    }
    DeleteTvWallPicture(&picture);
}

TEST(TvWallWndTest, AWallWindowThatIsGoneLeavesItsSlotEmpty)
{
    CTestContext context = CTestContextBuilder().Build();
    CTestFolder program("tvwall-window");
    context->m_programFolder = program.Folder() + L"/";
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    {
        CTvWallWnd wall;
        ASSERT_TRUE(wall.CreateChild(&host, 1, nullptr));
        EXPECT_EQ(context->GetWindow(SLOT_TV_WALL), &wall);
    }
    EXPECT_EQ(context->GetWindow(SLOT_TV_WALL), nullptr);
    host.DestroyWindow();
}

} // namespace
