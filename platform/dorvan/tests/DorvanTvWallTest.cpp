#include "platform/dorvan/tests/DorvanFixture.h"

#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/MemoryBlock.h"

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

class DorvanTvWall : public DorvanFixture
{
protected:
    static std::shared_ptr<CSimWorld> WallWorld()
    {
        std::shared_ptr<CSimWorld> world = SmallWorld();
        tagSimServer vms;
        vms.id = "9001";
        vms.name = "Wall VMS";
        vms.type = "VMS";
        vms.departmentId = 1;
        tagSimTvWall wall;
        wall.id = 1;
        wall.name = "Main";
        wall.picture = "main.bmp";
        wall.pictureWidth = 400;
        wall.pictureHeight = 200;
        wall.order = 7;
        wall.screens = {{1, "One", "1", 0, 0, 200, 200}, {2, "Two", "1", 200, 0, 200, 200}};
        vms.tvWalls.push_back(wall);
        world->SetServer(vms);
        return world;
    }

    void SetUp() override { Start(WallWorld()); }

    std::string ListText(const std::string& user, const std::string& password)
    {
        Login(user, password);
        for (const tagLogicMsg& event : Ask(MakeLogicMsg(DORVAN_TV_WALL_CONFIG)))
            if (event.code == DORVAN_TV_WALL_CONFIG) {
                const auto handle = static_cast<uint32_t>(event.arg3);
                const std::string text(static_cast<const char*>(DorvanBlockFromHandle(handle)));
                DeleteMemory(DorvanBlockFromHandle(handle));
                return text;
            }
        return {};
    }

    tagLogicMsg AskPicture(int wallKey, int kind, const std::string& path)
    {
        tagLogicMsg request = MakeLogicMsg(DORVAN_TV_WALL_PICTURE);
        request.result = wallKey;
        request.arg1 = 1;
        request.arg2 = 10;
        request.arg3 = kind;
        request.SetPathText(path);
        for (const tagLogicMsg& event : Ask(request))
            if (event.code == DORVAN_TV_WALL_PICTURE)
                return event;
        ADD_FAILURE() << "no answer to 904";
        return {};
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        DorvanFixture::TearDown();
    }

    // Of this process only: other test processes run side by side.
    std::string m_folder = testing::TempDir() + "dorvan_tvwall_" + std::to_string(::getpid());
};

TEST_F(DorvanTvWall, ListCarriesPicturePlacesAndAddresses)
{
    const std::string text = ListText("admin", "admin");
    EXPECT_NE(text.find("pic=\"main.bmp\""), std::string::npos) << text;
    EXPECT_NE(text.find("pic_width=\"400\""), std::string::npos);
    EXPECT_NE(text.find("order=\"7\""), std::string::npos);
    EXPECT_NE(text.find("pos=\"200:0\""), std::string::npos);
    EXPECT_NE(text.find("serverurl=\"http"), std::string::npos);
    EXPECT_NE(text.find("serverur2=\"http"), std::string::npos);
}

TEST_F(DorvanTvWall, ListLeavesOutWallsTheUserMayNotDrive)
{
    const std::string text = ListText("guard", "g1");
    EXPECT_NE(text.find("<Root"), std::string::npos) << text;
    EXPECT_EQ(text.find("TvWall"), std::string::npos) << text;
}

TEST_F(DorvanTvWall, PictureIsWrittenAndTheKeyAndKindEchoed)
{
    std::filesystem::create_directories(m_folder);
    const std::string path = m_folder + "/main.bmp";
    std::remove(path.c_str());
    Login();
    const tagLogicMsg event = AskPicture(7, 2, path);
    EXPECT_EQ(event.GetInt(4), 7);
    EXPECT_EQ(event.GetInt(8), 0);
    EXPECT_EQ(event.GetInt(16), 2);
    const QImage picture(QString::fromStdString(path));
    EXPECT_EQ(picture.width(), 400);
    EXPECT_EQ(picture.height(), 200);
}

TEST_F(DorvanTvWall, UnknownWallOrNoPathFails)
{
    Login();
    EXPECT_NE(AskPicture(3, 1, m_folder + "/x.bmp").GetInt(8), 0);
    EXPECT_NE(AskPicture(7, 1, "").GetInt(8), 0);
}

} // namespace
