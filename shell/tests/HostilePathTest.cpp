// A folder, a link, a pipe or a file over its reader's limit, planted where
// the program keeps one of its files, each opened through its reader as the
// program opens it: the reader refuses it (a link to the database with the
// usual "cannot be opened"), nothing is thrown, a pipe is never waited on,
// nothing is written through the link or into the pipe, and no ".bad" copy
// is made of what a link points at (another user's file, owner-only).

#include "shell/UserRights.h"
#include "shell/tests/TempFolder.h"

#include "alarm/engine/AlarmXmlFile.h"
#include "emap/XMLMaps.h"
#include "liveview/PtzFiles.h"
#include "organisation/favourites/XMLHistoryFile.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/win/CodePage.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/InputLimits.h"
#include "platform/win/Profile.h"
#include "schemes/MonitorScheme.h"
#include "schemes/RecordPlanFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct StoredFile
{
    const char* name;
    // The most bytes its reader takes; 0 when it takes any size.
    std::uintmax_t limit;
    // Where the file lives in the program folder.
    std::function<fs::path(const fs::path& program)> path;
    // Opens it as the program does; true when the reader took it.
    std::function<bool(const fs::path& program, const fs::path& path)> open;
};

const StoredFile kStoredFiles[] = {
    {"Database", 0, [](const fs::path& program) { return program / "KSoft_Sqlite.db"; },
     [](const fs::path&, const fs::path& path) {
         std::unique_ptr<CSqliteDatabase> database;
         std::string error;
         const bool opened = CSqliteDatabase::Open(path.string(), database, error) == 0;
         if (!opened && fs::is_symlink(path)) {
             EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
         }
         return opened;
     }},
    {"MonitorScheme", kavo::kMaxXmlBytes, [](const fs::path& program) { return program / "10.0.0.1_admin.kplan"; },
     [](const fs::path&, const fs::path& path) {
         CMonitorScheme scheme;
         if (scheme.LoadFile(path.c_str()) >= 0)
             return true;
         kavo::KeepDamagedCopy(path);
         return false;
     }},
    {"AlarmConfiguration", CAlarmXmlFile::kMaxDocumentBytes,
     [](const fs::path& program) { return program / "10.0.0.1_admin.kalarm"; },
     [](const fs::path&, const fs::path& path) {
         if (CAlarmXmlFile().LoadFile(path.c_str()) == kAlarmXmlOk)
             return true;
         kavo::KeepDamagedCopy(path);
         return false;
     }},
    {"Settings", kavo::kMaxTextFileBytes, [](const fs::path& program) { return program / "KSoft_Config.ini"; },
     [](const fs::path&, const fs::path& path) {
         wchar_t value[64] = {};
         GetPrivateProfileStringW(L"Interface", L"Solution", L"none", value, 64, kavo::WidePath(path));
         return CString(value) != L"none";
     }},
    {"Rights", 0,
     [](const fs::path& program) {
         return kavo::NativePath(RightsFilePath(kavo::WidePath(program) + L"/", L"10.0.0.1", L"operator"));
     },
     [](const fs::path& program, const fs::path&) {
         tagUserRights rights{};
         int allRights = 0;
         return LoadUserRights(rights, allRights, 1, kavo::WidePath(program) + L"/", L"10.0.0.1", L"operator");
     }},
    {"Presets", 0,
     [](const fs::path& program) { return program / "Ptz" / "10.0.0.1_operator_D1_0.Preset"; },
     [](const fs::path& program, const fs::path&) {
         tagChannelPresets list;
         return CPtzFiles(program, L"10.0.0.1", L"operator").LoadPresets({"D1", 0}, list, nullptr) ==
                CPtzFiles::kLoaded;
     }},
    {"Favourites", kavo::kMaxXmlBytes,
     [](const fs::path& program) { return program / "Favorite" / "10.0.0.1_operator.xml"; },
     [](const fs::path&, const fs::path& path) {
         XMLHistoryFile favourites;
         return favourites.LoadFile(path.c_str()) == XMLHISTORY_OK;
     }},
    {"RecordPlan", kavo::kMaxXmlBytes,
     [](const fs::path& program) { return program / "admin" / "xml" / "RecordPlan.xml"; },
     [](const fs::path&, const fs::path& path) { return LoadRecordPlanFile(path.c_str()) != nullptr; }},
    {"Maps", kavo::kMaxLargeXmlBytes, [](const fs::path& program) { return program / "picture" / "map.xml"; },
     [](const fs::path&, const fs::path& path) { return XMLMaps().LoadFile(path.c_str()) == MAPS_OK; }},
    {"Language", kavo::kMaxTextFileBytes, [](const fs::path& program) { return program / "Language" / "English.ini"; },
     [](const fs::path&, const fs::path& path) {
         wchar_t value[64] = {};
         GetPrivateProfileStringW(L"String", L"OK", L"none", value, 64, kavo::WidePath(path));
         return CString(value) != L"none";
     }},
};

class HostilePath : public ::testing::TestWithParam<StoredFile>
{
protected:
    void SetUp() override
    {
        program = m_program.Path();
        for (const char* folder : {"Right", "Ptz", "Favorite", "admin/xml", "picture", "Language"})
            fs::create_directories(program / folder);
        // Another user's damaged file, owner-only, outside the program folder.
        victim = m_elsewhere.Path() / "victim";
        for (int i = 0; i < 1000; ++i)
            victimBytes += static_cast<char>((i * 7919 + 13) % 256);
        std::ofstream(victim, std::ios::binary) << victimBytes;
        fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    }

    CTempFolder m_program;
    CTempFolder m_elsewhere;
    fs::path program;
    fs::path victim;
    std::string victimBytes;
};

TEST_P(HostilePath, AFolderInPlaceOfTheFileIsARefusedRead)
{
    const fs::path path = GetParam().path(program);
    fs::create_directories(path);
    EXPECT_FALSE(GetParam().open(program, path));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(fs::exists(fs::path(path.string() + ".bad")));
}

TEST_P(HostilePath, ALinkInPlaceOfTheFileWritesNothingAndCopiesNothingOfItsTarget)
{
    const fs::path path = GetParam().path(program);
    fs::create_symlink(victim, path);
    EXPECT_FALSE(GetParam().open(program, path));
    EXPECT_EQ(ReadAll(victim), victimBytes);
    EXPECT_EQ(fs::status(victim).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(path.string() + ".bad"))));
    for (const char* side : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(fs::exists(fs::path(victim.string() + side))) << side;
}

TEST_P(HostilePath, APipeInPlaceOfTheFileIsARefusedReadAndNeverWaitedOn)
{
    const fs::path path = GetParam().path(program);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Someone holds the pipe open for reading: a writer would not be refused by the open.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(GetParam().open(program, path));
    EXPECT_TRUE(fs::is_fifo(path));
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing written into the pipe";
    ::close(reader);
    EXPECT_FALSE(fs::exists(fs::path(path.string() + ".bad")));
}

TEST_P(HostilePath, AFileOverItsReadersLimitIsRefusedAndLeftAsItWas)
{
    if (GetParam().limit == 0)
        GTEST_SKIP() << "its reader takes any size";
    const fs::path path = GetParam().path(program);
    {
        std::ofstream(path, std::ios::binary) << "<";
    }
    fs::resize_file(path, GetParam().limit + 1);
    EXPECT_FALSE(GetParam().open(program, path));
    EXPECT_EQ(fs::file_size(path), GetParam().limit + 1);
}

INSTANTIATE_TEST_SUITE_P(StoredFiles, HostilePath, ::testing::ValuesIn(kStoredFiles),
                         [](const ::testing::TestParamInfo<StoredFile>& info) { return info.param.name; });

} // namespace
