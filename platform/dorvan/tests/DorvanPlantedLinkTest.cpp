// The files the module writes for the client (a snapshot, whose name is
// predictable to the second, a window recording, a downloaded map picture)
// are created without following a link planted at their names: the link is
// replaced by the program's own file and what it pointed at, an owner-only
// file of another user or nothing at all, is left as it was.

#include "platform/dorvan/tests/DorvanFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

class DorvanPlantedLink : public DorvanFixture
{
protected:
    void SetUp() override
    {
        DorvanFixture::SetUp();
        m_dir = fs::path(testing::TempDir()) / ("dorvan_planted_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "program" / "picture");
        fs::create_directories(m_dir / "elsewhere");
        m_victim = m_dir / "elsewhere" / "victim";
        std::ofstream(m_victim, std::ios::binary) << "another user's file";
        fs::permissions(m_victim, fs::perms::owner_read | fs::perms::owner_write);
        m_world->SetMapsXml(R"(<Maps><Map id="1" name="Gate" image="gate.png"/></Maps>)");
        Login();
        Take();
    }
    void TearDown() override
    {
        fs::remove_all(m_dir);
        DorvanFixture::TearDown();
    }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_dir;
    fs::path m_victim;
};

struct tagWrite
{
    const char* name;
    const char* file;
    // Other names the write passes through on its way.
    const char* sideName;
    std::function<void(const std::string& path)> write;
};

TEST_F(DorvanPlantedLink, EachWriterReplacesALinkAtItsFileAndNeverWritesThroughIt)
{
    const tagWrite writes[] = {
        {"snapshot", "D1_1_20260101120000.bmp", nullptr,
         [this](const std::string& path) {
             Ask(OpenRequest("D1", 1, 9));
             DorvanRenderFrames(m_dorvan);
             EXPECT_EQ(m_dorvan->CapturePicture(9, path.c_str()), 0);
         }},
        {"window recording", "D1_1.dav", "D1_1.dav.part",
         [this](const std::string& path) {
             tagLogicMsg start = MakeLogicMsg(DORVAN_START_RECORDING);
             start.arg1 = 1;
             start.SetDeviceId("D1");
             start.SetPathText(path);
             ASSERT_EQ(Ask(start).size(), 1u);
         }},
        {"map picture", "picture/gate.png", nullptr,
         [this](const std::string& path) {
             tagLogicMsg request = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_PICTURE);
             request.SetInt(MapField::kMapId, 1);
             request.SetPathText(path);
             ASSERT_EQ(Ask(request).size(), 1u);
         }},
    };
    for (const tagWrite& w : writes) {
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (dangling ? ", dangling link" : ", link to a file"));
            const fs::path target = dangling ? m_dir / "elsewhere" / "made" : m_victim;
            const fs::path path = m_dir / "program" / w.file;
            fs::remove(path);
            fs::create_symlink(target, path);
            if (w.sideName) {
                fs::remove(m_dir / "program" / w.sideName);
                fs::create_symlink(target, m_dir / "program" / w.sideName);
            }
            w.write(path.string());
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
            EXPECT_GT(fs::file_size(path), 0u);
            EXPECT_EQ(Read(m_victim), "another user's file");
            EXPECT_FALSE(fs::exists(m_dir / "elsewhere" / "made")) << "nothing made outside the folder";
        }
    }
}

} // namespace
