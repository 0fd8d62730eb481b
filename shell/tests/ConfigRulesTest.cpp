#include "shell/ConfigRules.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

struct tagRightsCase
{
    const char* name;
    bool allRights;
    int userType;
    const wchar_t* user;
    bool allBytes;
    tagConfigButtonRights expected;
};

// localSetting, log, pages, licensedTo, modifyPassword, importExport
const tagRightsCase kCases[] = {
    {"AllRightsType1", true, 1, L"admin", false, {true, true, true, true, true, false}},
    {"AllRightsType0", true, 0, L"admin", false, {true, true, true, false, true, false}},
    {"AllRightsSystemType0", true, 0, L"system", false, {true, true, true, false, false, true}},
    {"AllBytesNoFlag", false, 1, L"operator", true, {true, true, true, false, true, false}},
    {"NoBytes", false, 1, L"operator", false, {false, false, false, false, true, false}},
    {"SystemWithoutByte25", false, 1, L"system", false, {false, false, false, false, false, false}},
    {"SystemWithByte25", false, 1, L"system", true, {true, true, true, false, false, true}},
    {"NameIsCaseSensitive", false, 1, L"System", true, {true, true, true, false, true, false}},
};

class ConfigButtonRightsTable : public ::testing::TestWithParam<tagRightsCase>
{};

TEST_P(ConfigButtonRightsTable, EnablesTheButtons)
{
    const tagRightsCase& c = GetParam();
    std::array<BYTE, 28> rights{};
    if (c.allBytes)
        rights.fill(1);
    const tagConfigButtonRights r = ConfigButtonRights(c.allRights, c.userType, c.user, rights.data());
    EXPECT_EQ(r.localSetting, c.expected.localSetting);
    EXPECT_EQ(r.log, c.expected.log);
    EXPECT_EQ(r.pages, c.expected.pages);
    EXPECT_EQ(r.licensedTo, c.expected.licensedTo);
    EXPECT_EQ(r.modifyPassword, c.expected.modifyPassword);
    EXPECT_EQ(r.importExport, c.expected.importExport);
}

INSTANTIATE_TEST_SUITE_P(Users, ConfigButtonRightsTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(ConfigPagePosition, FullScreenAndDocked)
{
    const POINT full = ConfigPagePosition(true, RECT{100, 50, 2020, 1130}, RECT{});
    EXPECT_EQ(full.x, 100 + 448);
    EXPECT_EQ(full.y, 50 + 156);
    const POINT docked = ConfigPagePosition(false, RECT{}, RECT{10, 20, 1034, 788});
    EXPECT_EQ(docked.x, 35);
    EXPECT_EQ(docked.y, 45);
}
