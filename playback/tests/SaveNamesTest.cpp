/*
 * Checks how saved playback files are named and where their day folder is made. A table of name
 * parts runs through FileName with a fixed time, and EnsureDayFolder works on a real folder under
 * the system's temporary directory. Both hold the zone at UTC so that dates and clock times come
 * out the same on every machine.
 */
#include <gtest/gtest.h>

#include "platform/testing/CaseName.h"
#include "platform/testing/ScopedTimeZone.h"
#include "playback/SaveNames.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace save_names;

namespace {

struct NameCase
{
    const char* name;
    tagSaveNameParts parts;
    const wchar_t* expected;
};

// gtest finds this overload by argument lookup and prints the case name instead of the bytes of
// the struct.
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

tagSaveNameParts Parts(const wchar_t* department, int number, const wchar_t* device, const wchar_t* id,
                       const wchar_t* type, const wchar_t* channel, int channelNumber)
{
    tagSaveNameParts p;
    p.departmentName = department;
    p.departmentNumber = number;
    p.deviceName = device;
    p.deviceId = id;
    p.deviceType = type;
    p.channelName = channel;
    p.channelNumber = channelNumber;
    return p;
}

class SaveFileNames : public testing::TestWithParam<NameCase>
{
protected:
    ScopedTimeZone m_zone{"UTC"};
};

TEST_P(SaveFileNames, FollowThePattern)
{
    // 5 November 2021, 14:05:09.
    const CTime at(2021, 11, 5, 14, 5, 9);
    const CString name = FileName(GetParam().parts, at, L".dav");
    EXPECT_EQ(name, CString(GetParam().expected));
    EXPECT_EQ(name.Find(L'/'), -1);
    EXPECT_EQ(name.Find(L".."), -1);
}

// The pattern is department(number)_device(id)_channel(number)_time. An IPC puts its device name
// in the channel's place with number 0. Slashes and backslashes become _ and a double dot becomes
// _. with one dot left, so ../up turns into _._up.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveFileNames,
    testing::Values(
        NameCase{"dvr_channel", Parts(L"Lobby", 3, L"Gate", L"1001", L"DVR", L"Door", 2),
                 L"Lobby(3)_Gate(1001)_Door(2)_140509.dav"},
        NameCase{"ipc_names_the_device_again", Parts(L"Lobby", 3, L"Cam", L"77", L"IPC", L"ignored", 5),
                 L"Lobby(3)_Cam(77)_Cam(0)_140509.dav"},
        NameCase{"separators_and_dots_stay_in_the_folder", Parts(L"../up", 1, L"a/b", L"9\\9", L"DVR", L"..", 0),
                 L"_._up(1)_a_b(9_9)__.(0)_140509.dav"}),
    kavo::test::PrintedName());

TEST(SaveFolders, TheDayFolderIsMadeByFullPathAndAMissingRootRefused)
{
    ScopedTimeZone zone("UTC");
    // The process id keeps parallel runs apart; the folder is cleared first in case an earlier run
    // with the same id left one.
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("kavo-savenames-" + std::to_string(getpid()));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    const CString root(base.wstring().c_str());
    const CTime at(2021, 11, 5, 14, 5, 9);
    // A slash at the end of the root is not doubled.
    EXPECT_EQ(DayFolder(root + L"/", L"op1", at), root + L"/op1/20211105");
    const std::filesystem::path cwd = std::filesystem::current_path();
    ASSERT_TRUE(EnsureDayFolder(root + L"/rec", L"op1", at));
    EXPECT_TRUE(std::filesystem::is_directory(base / "rec" / "op1" / "20211105"));
    EXPECT_TRUE(EnsureDayFolder(root + L"/rec", L"op1", at)) << "the second time finds it";
    EXPECT_EQ(std::filesystem::current_path(), cwd) << "the process's folder stays";
    // A plain file stands where a folder is needed, so nothing can be made below it.
    std::ofstream(base / "file") << "x";
    EXPECT_FALSE(EnsureDayFolder(root + L"/file/rec", L"op1", at));
    EXPECT_FALSE(EnsureDayFolder(L"", L"op1", at));
    std::filesystem::remove_all(base);
}

} // namespace
