/*
 * Checks the PTZ and board rules as plain functions, comparing return values without creating a
 * window or sending a request. Request builders are covered by one table whose rows are built once
 * and read back by byte offset, so a moved field fails even if the code still compiles. The
 * remaining tests feed small tables of inputs to the geometry, speed, mode, page and layout rules.
 * Builders and planners that can refuse return an empty optional, and the tests check refusals as
 * well as results.
 */
#include "liveview/PtzRules.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const tagChannelKey kTarget{"1002", 3};

// Expected values are named by byte offset because the meaning of offsets 8, 32 and 40 changes
// with the request code.
struct RecordCase
{
    const char* name;
    tagLogicMsg record;
    int code;
    int at8;
    int64_t at32;
    int64_t at40;
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure instead of its
// raw bytes.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class PtzRecords : public ::testing::TestWithParam<RecordCase>
{
};

TEST_P(PtzRecords, FieldsByteForByte)
{
    const RecordCase& c = GetParam();
    EXPECT_EQ(c.record.GetInt(0), c.code);
    EXPECT_EQ(c.record.GetInt(8), c.at8);
    EXPECT_EQ(c.record.GetInt(12), 3);
    EXPECT_EQ(c.record.GetInt64(32), c.at32);
    EXPECT_EQ(c.record.GetInt64(40), c.at40);
    EXPECT_EQ(c.record.GetText(48, 32), "1002");
    // Offset 80 is the first byte after the 32-byte id at 48, so an overrun of the text would show
    // here.
    for (size_t at : {4u, 16u, 20u, 24u, 28u, 80u, 304u})
        EXPECT_EQ(c.record.GetInt(at), 0) << "offset " << at;
}

// A move keeps its command at 8 and speed at 32, but a lens request has direction at 8, lens at 32
// and speed at 40: command 19 at speed 2 gives 2, 2, 2. Board presets are clamped to 1..128, so 0
// becomes 1 and 200 becomes 128. The rows dereference optionals during static initialisation, so
// kTarget must stay defined above them.
const RecordCase kRecordCases[] = {
    {"MoveRightUp", *BuildPtzButtonRequest(kTarget, 7, 5), 601, 7, 5, 0},
    {"ZoomIn", *BuildPtzButtonRequest(kTarget, 15, 8), 602, 1, 1, 8},
    {"FocusOut", *BuildPtzButtonRequest(kTarget, 19, 2), 602, 2, 2, 2},
    {"IrisIn", *BuildPtzButtonRequest(kTarget, 17, 4), 602, 1, 3, 4},
    {"Position", BuildPositionRequest(kTarget, -1200, 800, -4), 607, -4, -1200, 800},
    {"LightOn", *BuildOutputRequest(kTarget, IDC_PTZ_LIGHT_ON, 1, 2), 608, 1, 1, 0},
    {"LightOff", *BuildOutputRequest(kTarget, IDC_PTZ_LIGHT_OFF, 1, 2), 608, 0, 1, 0},
    {"Aux1On", *BuildOutputRequest(kTarget, IDC_PTZ_AUX1_ON, 5, 6), 608, 1, 4, 5},
    {"Aux2Off", *BuildOutputRequest(kTarget, IDC_PTZ_AUX2_OFF, 5, 6), 608, 0, 4, 6},
    {"BoardMove", BuildBoardRequest(kTarget, 4, 7, 601, 5), 601, 4, 7, 5},
    {"BoardPresetZero", BuildBoardRequest(kTarget, 1, 0, 603, 5), 603, 1, 1, 5},
    {"BoardPresetTooHigh", BuildBoardRequest(kTarget, 1, 200, 603, 5), 603, 1, 128, 5},
};

// The names become test name suffixes, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Requests, PtzRecords, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PtzRules, OnlyButtonCodesSend)
{
    for (int command : {0, 9, 11, 14, 21})
        EXPECT_FALSE(BuildPtzButtonRequest(kTarget, command, 5)) << command;
    EXPECT_FALSE(BuildOutputRequest(kTarget, IDC_PTZ_CLOSE, 1, 2));
    EXPECT_EQ(PtzRepeatTimer(8), kPtzDirectionTimer);
    EXPECT_EQ(PtzRepeatTimer(20), kPtzLensTimer);
    EXPECT_EQ(PtzRepeatTimer(11), 0u);
}

TEST(PtzRules, PositionValuesOfADrawnRectangle)
{
    struct Case { const char* name; int x1, y1, x2, y2; bool leftwards; int x, y, zoom; };
    // Centre offsets scale to 16384 across the window: x centre 300 of 400 is 100 right of the
    // middle, and 100 * 16384 / 400 = 4096. Zoom is window area over rectangle area, 120000 /
    // 20000 = 6 in the second row. Its sign comes from width times height, flipped when leftwards.
    const Case cases[] = {
        {"CentredQuarter", 100, 75, 300, 225, false, 0, 0, 4},
        {"RightHalfTopRow", 200, 0, 400, 100, false, 4096, -5461, 6},
        {"LeftwardsZoomsOut", 300, 225, 100, 75, true, 0, 0, -4},
        {"LeftwardsDownwardsSignsCancel", 300, 75, 100, 225, true, 0, 0, 4},
        {"RightwardsUpwardsNegative", 100, 225, 300, 75, false, 0, 0, -4},
        {"EmptyHasNoZoom", 50, 50, 50, 90, false, -6144, -4369, 0},
    };
    for (const Case& c : cases) {
        const tagPositionValues v = PositionRequestValues(c.x1, c.y1, c.x2, c.y2, 400, 300, c.leftwards);
        EXPECT_EQ(v.x, c.x) << c.name;
        EXPECT_EQ(v.y, c.y) << c.name;
        EXPECT_EQ(v.zoom, c.zoom) << c.name;
    }
    // The window width divides the centre offset, so zero needs its own answer.
    EXPECT_EQ(PositionRequestValues(0, 0, 10, 10, 0, 300, false).zoom, 0) << "a window without size";
}

TEST(PtzRules, SpeedFromTheSlider)
{
    struct Case { LPARAM value; int current; std::optional<int> speed; };
    // 0 and 12 are clamped to 1 and 8, while 0x10003 and -1 are refused rather than clamped. An
    // unchanged 5 also yields nothing.
    const Case cases[] = {
        {8, 5, 8}, {5, 5, std::nullopt}, {0, 5, 1}, {12, 5, 8}, {0x10003, 5, std::nullopt}, {-1, 5, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewPtzSpeed(c.value, c.current), c.speed) << c.value;
}

TEST(PtzRules, ModesExcludeEachOther)
{
    // Switching one mode on clears the other; switching it off does not bring the other back.
    EXPECT_EQ(ToggleSimulate({0, 1}), (tagPtzModes{1, 0}));
    EXPECT_EQ(ToggleSimulate({1, 0}), (tagPtzModes{0, 0}));
    EXPECT_EQ(TogglePositioning({1, 0}), (tagPtzModes{0, 1}));
    EXPECT_EQ(TogglePositioning({0, 1}), (tagPtzModes{0, 0}));
}

TEST(PtzRules, PagesNeverShowTheScanButtons)
{
    for (int page = 0; page < 3; ++page)
        for (UINT id : {IDC_PTZ_SCAN_AUTO, IDC_PTZ_SCAN_LINE, IDC_PTZ_SCAN_DESIGN}) {
            const auto shown = PtzPageControls(page);
            EXPECT_EQ(std::count(shown.begin(), shown.end(), id), 0) << page;
        }
    EXPECT_EQ(PtzPageControls(2).size(), 6u);
    EXPECT_EQ(PtzAllPageControls().size(), 15u);
}

TEST(PtzRules, PageControlsFollowTheLookOrigin)
{
    struct Case { UINT id; bool full; RECT rect; };
    // Full screen shifts the preset button by 7 across and 14 down, from 14, 398 to 21, 412, with
    // its size unchanged.
    const Case cases[] = {
        {IDC_PTZ_GOTO_PRESET, false, {14, 398, 74, 419}},  {IDC_PTZ_SET_PRESET, false, {96, 398, 156, 419}},
        {IDC_PTZ_LIGHT_ON, false, {14, 377, 74, 398}},     {IDC_PTZ_AUX2_OFF, false, {96, 439, 156, 460}},
        {IDC_PTZ_PRESET_COMBO, false, {6, 365, 163, 384}}, {IDC_PTZ_GOTO_PRESET, true, {21, 412, 81, 433}},
        {IDC_PTZ_SCAN_DESIGN, false, {14, 460, 74, 481}},
    };
    for (const Case& c : cases) {
        const RECT r = PtzPageControlRect(c.id, c.full);
        EXPECT_TRUE(r.left == c.rect.left && r.top == c.rect.top && r.right == c.rect.right &&
                    r.bottom == c.rect.bottom)
            << c.id << (c.full ? " full" : " docked");
    }
}

TEST(PtzRules, SizeButtonAlternates)
{
    EXPECT_EQ(PtzToggledHeight(330), 630);
    EXPECT_EQ(PtzToggledHeight(630), 330);
    // A height that is neither of the two goes to the tall one.
    EXPECT_EQ(PtzToggledHeight(200), 630);
}

TEST(BoardRules, RoundUpLayout)
{
    struct Case { int count; int layout; };
    // A count is raised to the next available layout, so 10 windows need 13 and an empty board
    // still gets 1.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 4}, {5, 6}, {10, 13}, {64, 64}, {65, 100}, {100, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundUpLayout(c.count), c.layout) << c.count;
}

TEST(BoardRules, WindowNumberAgainstThePage)
{
    // Board window numbers start at 1, so 0 gives no plan, while select and startWnd count from 0.
    EXPECT_FALSE(PlanBoardWnd(0, 0, 4));
    const auto inside = PlanBoardWnd(3, 0, 4);
    ASSERT_TRUE(inside);
    EXPECT_TRUE(inside->selectOnly);
    EXPECT_EQ(inside->select, 2);

    // Window 6 lies past the page 1..4, so the start stays and the layout grows to reach it.
    const auto after = PlanBoardWnd(6, 0, 4);
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->selectOnly);
    EXPECT_EQ(after->layout, 6);
    EXPECT_EQ(after->startWnd, 0);
    EXPECT_EQ(after->select, 5);

    // The start moves back to the wanted window while the old last one, 12, stays covered; select
    // remains an index over the whole board, not within the page.
    const auto before = PlanBoardWnd(2, 8, 4); // page shows 9..12
    ASSERT_TRUE(before);
    EXPECT_EQ(before->startWnd, 1);
    EXPECT_EQ(before->layout, 13); // 12 - 2 + 1 = 11
    EXPECT_EQ(before->select, 1);

    // The number is capped at 100 before planning, hence index 99.
    const auto big = PlanBoardWnd(250, 0, 4);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->select, 99);
    EXPECT_EQ(big->layout, 100);
}

} // namespace
