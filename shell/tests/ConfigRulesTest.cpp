/*
 * Checks two rules of the configuration dialog without opening a window: which buttons a user's
 * rights enable, and where a page is placed. The rights rule runs as a parameterised suite: a row
 * of kCases becomes a 28-byte array, goes through ConfigButtonRights, and the six answers are
 * compared one by one. The position rule runs over its own local table in a single test, with the
 * same panel and page size for each row.
 */
#include "shell/ConfigRules.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct tagRightsCase
{
    const char* name;
    bool allRights;
    int userType;
    const wchar_t* user;
    // Indices of the rights bytes set to 1, not their values. Each must be 0 to 27, as it indexes
    // a 28-byte array unchecked.
    std::vector<int> bytes;
    tagConfigButtonRights expected;
};

// Stays above kCases: both are built at run time in order of definition, and the rows copy this
// vector.
const std::vector<int> kAllBytes = [] {
    std::vector<int> bytes(28);
    for (int i = 0; i < 28; ++i)
        bytes[static_cast<std::size_t>(i)] = i;
    return bytes;
}();

// localSetting, log, pages, licensedTo, modifyPassword, importExport. Byte 24
// is the editor's "Imput&Output" box under "Settings", byte 25 its "User" box.
const tagRightsCase kCases[] = {
    {"AllRightsType1", true, 1, L"admin", {}, {true, true, true, true, true, false}},
    {"AllRightsType0", true, 0, L"admin", {}, {true, true, true, true, true, false}},
    {"AllRightsSystemType0", true, 0, L"system", {}, {true, true, true, true, false, true}},
    {"AllBytesNoFlag", false, 1, L"operator", kAllBytes, {true, true, true, false, true, false}},
    {"NoBytes", false, 1, L"operator", {}, {false, false, false, false, true, false}},
    {"SystemWithoutBytes", false, 1, L"system", {}, {false, false, false, false, false, false}},
    {"SystemWithAllBytes", false, 1, L"system", kAllBytes, {true, true, true, false, false, true}},
    {"SystemWithImputOutputOnly", false, 1, L"system", {24}, {false, false, false, false, false, true}},
    {"SystemWithUserOnly", false, 1, L"system", {25}, {false, false, true, false, false, false}},
    {"LogAndLocalSettingBytes", false, 1, L"operator", {22, 23}, {true, true, false, false, true, false}},
    {"NameIsCaseSensitive", false, 1, L"System", kAllBytes, {true, true, true, false, true, false}},
};

// GoogleTest finds this by argument-dependent lookup, so it must share the namespace of
// tagRightsCase; a failing row is then shown by its name, not as raw bytes.
void PrintTo(const tagRightsCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConfigButtonRightsTable : public ::testing::TestWithParam<tagRightsCase>
{};

TEST_P(ConfigButtonRightsTable, EnablesTheButtons)
{
    const tagRightsCase& c = GetParam();
    // The braces zero the array, so bytes a row does not list count as refused: {22, 23} leaves
    // the other 26 at 0.
    std::array<BYTE, 28> rights{};
    for (int byte : c.bytes)
        rights[static_cast<std::size_t>(byte)] = 1;
    const tagConfigButtonRights r = ConfigButtonRights(c.allRights, c.userType, c.user, rights.data());
    EXPECT_EQ(r.localSetting, c.expected.localSetting);
    EXPECT_EQ(r.log, c.expected.log);
    EXPECT_EQ(r.pages, c.expected.pages);
    EXPECT_EQ(r.licensedTo, c.expected.licensedTo);
    EXPECT_EQ(r.modifyPassword, c.expected.modifyPassword);
    EXPECT_EQ(r.importExport, c.expected.importExport);
}

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Users, ConfigButtonRightsTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// Over the maximised or full-screen panel the 800 x 600 page is centred on
// the panel's monitor (before, it took a 1024 x 768 window's corner: 288, 66
// on 1600 x 900), its corner kept on a monitor smaller than it; docked, it
// keeps its place over the panel.
TEST(ConfigPagePosition, CentredOnTheMonitorOfAWidePanelAndPlacedOverADockedOne)
{
    const struct
    {
        bool wide;
        RECT monitor;
        // Expected corner in screen coordinates, monitor origin included. In the second row the
        // monitor is 1920 x 1080, so (1920 - 800) / 2 = 560 and (1080 - 600) / 2 = 240 are added
        // to 100, 50. At 640 x 480 centring would give -80, -60, so the corner stays at 0, 0.
        POINT at;
    } cases[] = {
        {true, {0, 0, 1600, 900}, {400, 150}},
        {true, {100, 50, 2020, 1130}, {100 + 560, 50 + 240}},
        {true, {1600, 0, 2624, 600}, {1600 + 112, 0}},
        {true, {0, 0, 640, 480}, {0, 0}},
        {false, {0, 0, 1600, 900}, {35, 45}},
    };
    for (const auto& c : cases) {
        // The panel is 1024 x 768 at 10, 20; the docked row's 35, 45 is therefore 25 right of and
        // below its corner.
        const POINT at = ConfigPagePosition(c.wide, c.monitor, RECT{10, 20, 1034, 788}, SIZE{800, 600});
        EXPECT_EQ(std::make_pair(at.x, at.y), std::make_pair(c.at.x, c.at.y))
            << c.wide << " " << c.monitor.left << "," << c.monitor.top << " " << c.monitor.right << "," << c.monitor.bottom;
    }
}
