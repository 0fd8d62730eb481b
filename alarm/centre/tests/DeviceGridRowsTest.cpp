#include "alarm/centre/DeviceGridRows.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/win/CodePage.h"
#include "testsupport/FakeDorvan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Answers armed, alarm and bypass questions from tables the test sets.
class CGridFakeDorvan : public CFakeDorvan
{
public:
    std::map<std::tuple<std::string, int, int>, char> armed;
    std::map<std::tuple<std::string, int, int>, char> alarms;
    std::map<std::pair<std::string, int>, char> bypassed;

    int GetAlarmState(const char* id, int channel, int kind, char* state, int) override
    {
        *state = Find(armed, {id, channel, kind});
        return 0;
    }
    int GetChannelAlarmState(const char* id, int channel, int kind, char* state, int) override
    {
        *state = Find(alarms, {id, channel, kind});
        return 0;
    }
    int GetAnyAlarmState(const char* id, int channel, int, char* state) override
    {
        auto it = bypassed.find({id, channel});
        *state = it == bypassed.end() ? 0 : it->second;
        return 0;
    }

private:
    static char Find(const std::map<std::tuple<std::string, int, int>, char>& table,
                     const std::tuple<std::string, int, int>& key)
    {
        auto it = table.find(key);
        return it == table.end() ? 0 : it->second;
    }
};

// Department "HQ": recorder "Yard" (channels numbered 3, 0, 1 in that order
// of the directory, one alarm input 2), IPC "Lobby" without inputs, recorder
// "Attic" whose channels have no rights (no block), a 40-zone host "Vault"
// and an iDms unit "Bank" with two channels.
class DeviceGridRowsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_module.fill = [](IFLXmlNode* root) {
            CTreeWorldBuilder builder(root);
            IFLXmlNode* hq = builder.Department(nullptr, 1, "HQ");
            IFLDevice* yard = builder.Device(hq, "D1", "Yard", 3, 100);
            const int numbers[] = {3, 0, 1};
            int index = 0;
            for (const auto& [key, channel] : dynamic_cast<CFLDevice*>(yard)->channels)
                channel->channelNumber = numbers[index++];
            builder.AlarmInput(yard, 2, "Door");
            builder.Device(hq, "C1", "Lobby", 1, 200, "IPC");
            IFLDevice* attic = builder.Device(hq, "D2", "Attic", 2, 300);
            for (int n = 0; n < 32; ++n)
                attic->rights.channelLiveView[n] = attic->rights.channelPlayback[n] =
                    attic->rights.alarmInputRight[n] = 0;
            builder.Host(hq, "H1", "Vault", 40);
            builder.IDms(hq, "I1", "Bank", 2);
        };
        m_directory.Reload();
    }

    std::vector<std::tuple<int, int, int>> Shape() const
    {
        std::vector<std::tuple<int, int, int>> shape;
        for (const tagDeviceInfoList& row : m_rows.rows)
            shape.emplace_back(row.rowType, row.firstRow, row.channel);
        return shape;
    }

    int ImageAt(const GridItems& items, int row, int column) const
    {
        for (const GridCellImage& cell : items.cells)
            if (cell.row == row && cell.column == column)
                return cell.image;
        return -1;
    }

    static int AcceptAll(const char*, int, int) { return 0; }

    CGridFakeDorvan m_module;
    COrganizationDirectory m_directory{[this] { return static_cast<IDorvan*>(&m_module); }};
    DeviceGridRows m_rows{m_directory, &m_module};
};

TEST_F(DeviceGridRowsTest, TreeOrderBuildsBlocksWithSortedChannelsAndHostGroups)
{
    m_rows.BuildByTree(&AcceptAll);
    // Devices by name (Attic has no block, Lobby, Yard), then the host, then iDms.
    const std::vector<std::tuple<int, int, int>> expected = {
        {GRID_ROW_IPC, 0, 0},
        {GRID_ROW_RECORDER, 4, 0},
        {GRID_ROW_CHANNEL, 4, 0},
        {GRID_ROW_CHANNEL, 4, 1},
        {GRID_ROW_CHANNEL, 4, 3},
        {GRID_ROW_ALARM_INPUT, 4, 2},
    };
    auto shape = Shape();
    ASSERT_GE(shape.size(), expected.size() + 1 + 40 + 1 + 2);
    EXPECT_EQ(std::vector(shape.begin(), shape.begin() + 6), expected);
    EXPECT_EQ(shape[6], std::make_tuple(static_cast<int>(GRID_ROW_HOST), 8, -1));
    EXPECT_EQ(shape[7 + 39], std::make_tuple(static_cast<int>(GRID_ROW_ZONE), 8, 39));
    // A 40-zone host takes four rows: the iDms block starts right after.
    EXPECT_EQ(std::get<1>(shape[47]), 12);
    EXPECT_EQ(m_rows.nextRow, 16);
    // An IPC without inputs has no external cell.
    EXPECT_EQ(m_rows.rows.front().cells.count(4), 0u);
    EXPECT_EQ(m_rows.rows.front().cells.size(), 4u);
}

// The owner and department names are widened once per block and shared by
// its rows: each row still names its own source, owner and department, also
// across departments and after a rebuild over another organisation.
TEST_F(DeviceGridRowsTest, EachRowNamesItsSourceOwnerAndDepartment)
{
    using Names = std::tuple<std::string, std::string, std::string>;
    auto names = [this] {
        std::vector<Names> out;
        for (const tagDeviceInfoList& row : m_rows.rows)
            if (row.rowType == GRID_ROW_RECORDER || row.rowType == GRID_ROW_CHANNEL)
                out.emplace_back(kavo::ToNarrow(row.text1.GetString()), kavo::ToNarrow(row.text2.GetString()),
                                 kavo::ToNarrow(row.text3.GetString()));
        return out;
    };
    m_module.fill = [](IFLXmlNode* root) {
        CTreeWorldBuilder builder(root);
        builder.Device(builder.Department(nullptr, 1, "HQ"), "D1", "Yard", 1, 100);
        builder.Device(builder.Department(nullptr, 2, "Depot"), "D2", "Gate", 2, 200);
    };
    m_directory.Reload();
    m_rows.BuildByTree(&AcceptAll);
    EXPECT_EQ(names(), (std::vector<Names>{{"Yard", "Yard", "HQ"},
                                           {"Yard 1", "Yard", "HQ"},
                                           {"Gate", "Gate", "Depot"},
                                           {"Gate 1", "Gate", "Depot"},
                                           {"Gate 2", "Gate", "Depot"}}));

    m_module.fill = [](IFLXmlNode* root) {
        CTreeWorldBuilder builder(root);
        builder.Device(builder.Department(nullptr, 1, "North"), "D1", "Yard", 1, 100);
    };
    m_directory.Reload();
    m_rows.BuildByTree(&AcceptAll);
    EXPECT_EQ(names(), (std::vector<Names>{{"Yard", "Yard", "North"}, {"Yard 1", "Yard", "North"}}));
}

TEST_F(DeviceGridRowsTest, FilterRefusingEveryChannelDropsTheRecorderBlock)
{
    m_rows.BuildByTree([](const char* id, int, int type) {
        return std::string(id) == "D1" && type != GRID_ROW_IPC ? -1 : 0;
    });
    ASSERT_GE(m_rows.rows.size(), 2u);
    EXPECT_EQ(m_rows.rows.front().rowType, GRID_ROW_IPC);
    auto second = std::next(m_rows.rows.begin());
    EXPECT_EQ(second->rowType, GRID_ROW_HOST);
    EXPECT_EQ(second->firstRow, 4);
}

// Any one of a channel's three flags gives it a row; a recorder with none
// set on any channel gets no block and the next device starts in its place.
TEST_F(DeviceGridRowsTest, EachChannelFlagAloneGivesTheChannelARow)
{
    for (int flag = -1; flag < 3; ++flag) {
        m_module.fill = [flag](IFLXmlNode* root) {
            CTreeWorldBuilder builder(root);
            IFLXmlNode* hq = builder.Department(nullptr, 1, "HQ");
            IFLDevice* attic = builder.Device(hq, "D2", "Attic", 2, 300);
            unsigned char* flags[] = {attic->rights.channelLiveView, attic->rights.channelPlayback,
                                      attic->rights.channelThirdRight};
            for (int n = 0; n < 32; ++n)
                for (int f = 0; f < 3; ++f)
                    flags[f][n] = f == flag && n == 1 ? 1 : 0;
            builder.Device(hq, "D3", "Yard", 1, 400);
        };
        m_directory.Reload();
        m_rows.BuildByTree(&AcceptAll);
        const std::vector<std::tuple<int, int, int>> shape = Shape();
        if (flag < 0) {
            EXPECT_EQ(shape, (std::vector<std::tuple<int, int, int>>{{GRID_ROW_RECORDER, 0, 0},
                                                                     {GRID_ROW_CHANNEL, 0, 0}}));
            EXPECT_EQ(m_rows.rows.front().deviceId, std::string("D3"));
        } else {
            EXPECT_EQ(shape, (std::vector<std::tuple<int, int, int>>{{GRID_ROW_RECORDER, 0, 0},
                                                                     {GRID_ROW_CHANNEL, 0, 1},
                                                                     {GRID_ROW_RECORDER, 4, 0},
                                                                     {GRID_ROW_CHANNEL, 4, 0}}))
                << "flag " << flag;
        }
    }
}

// The recheck of admission lists the sources a filter admits without
// building rows (and without walking the organisation again once built):
// the same sources in the same order as a build, the rows
// built before left as they were, and a block whose every source is refused
// (a recorder, an iDms unit) gone with its header.
TEST_F(DeviceGridRowsTest, AdmittedSourcesAreTheSourcesABuildWouldShow)
{
    const DeviceGridRows::RowFilter filters[] = {
        &AcceptAll,
        [](const char* id, int, int type) { return std::string(id) == "D1" && type != GRID_ROW_IPC ? -1 : 0; },
        [](const char* id, int channel, int) { return std::string(id) == "I1" || channel == 3 ? -1 : 0; },
        [](const char*, int, int type) { return type == GRID_ROW_ZONE ? 0 : -1; },
    };
    m_rows.BuildByTree(&AcceptAll);
    const auto built = Shape();
    const int builtNextRow = m_rows.nextRow;
    for (size_t n = 0; n < std::size(filters); ++n) {
        SCOPED_TRACE(n);
        const std::vector<GridSourceKey> admitted = m_rows.AdmittedSources(filters[n]);
        EXPECT_EQ(Shape(), built);
        EXPECT_EQ(m_rows.nextRow, builtNextRow);
        DeviceGridRows fresh(m_directory, &m_module);
        fresh.BuildByTree(filters[n]);
        EXPECT_EQ(admitted, fresh.BuiltSources());
        DeviceGridRows unbuilt(m_directory, &m_module);
        EXPECT_EQ(unbuilt.AdmittedSources(filters[n]), fresh.BuiltSources()) << "rows never built walk first";
        std::vector<GridSourceKey> rows;
        for (const tagDeviceInfoList& row : fresh.rows)
            rows.push_back({row.rowType, row.deviceId, row.channel});
        EXPECT_EQ(admitted, rows);
    }
    m_rows.OrderByName();
    EXPECT_EQ(m_rows.AdmittedSources(&AcceptAll), m_rows.BuiltSources()) << "an order keeps the built sources";
    EXPECT_NE(m_rows.AdmittedSources(filters[2]), m_rows.BuiltSources());
}

TEST_F(DeviceGridRowsTest, HostBlockRowsUseGroupsOf32)
{
    const std::pair<int, int> cases[] = {{0, 2}, {1, 2}, {32, 2}, {33, 4}, {40, 4}, {64, 4}, {65, 6}, {256, 16}};
    for (const auto& [zones, blockRows] : cases)
        EXPECT_EQ(DeviceGridRows::HostBlockRows(zones), blockRows) << zones << " zones";
}

// A row's cells are an ordered map by key: made in any order, walked in
// key order, each key once, an existing cell kept as it is.
TEST(DeviceGridCells, KeptInKeyOrderEachKeyOnce)
{
    GridCells cells;
    for (int key : {3, 0, 406, 106, 1})
        cells[key].alarmKind = key + 1000;
    cells[3].armed = 1;
    cells[0];
    std::vector<std::pair<int, int>> walked;
    for (const auto& [key, cell] : cells)
        walked.emplace_back(key, cell.alarmKind);
    EXPECT_EQ(walked, (std::vector<std::pair<int, int>>{{0, 1000}, {1, 1001}, {3, 1003}, {106, 1106}, {406, 1406}}));
    EXPECT_EQ(cells.find(3)->second.armed, 1);
    EXPECT_EQ(cells.count(2), 0u);
    EXPECT_TRUE(cells.find(2) == cells.end());
    EXPECT_TRUE(cells.find(500) == cells.end());
    EXPECT_EQ(cells.size(), 5u);
}

// However many cells a row takes (one, an IP camera's five kept in the row,
// an iDms channel's twenty-five kept apart) and in whatever order they come,
// each keeps its state, the walk is in key order, and a copy of the row owns
// cells of its own.
TEST(DeviceGridCells, EveryCountAndOrderKeepsItsCellsThroughCopies)
{
    std::vector<int> idms;
    for (int code = 125; code >= 101; --code)
        idms.push_back(code);
    const std::vector<std::vector<int>> cases = {
        {5},
        {4, 0, 3, 1, 2},
        {0, 1, 2, 3, 4, 5},
        {9, 7, 5, 3, 1, 0, 8},
        {2, 4, 6, 8, 10, 3, 7, 1, 11},
        idms,
    };
    for (const std::vector<int>& keys : cases) {
        SCOPED_TRACE(keys.size());
        tagDeviceInfoList row;
        for (int key : keys) {
            row.cells[key].alarmKind = key + 1000;
            // Every cell made so far is still there after each insertion.
            for (int before : keys) {
                if (before == key)
                    break;
                ASSERT_EQ(row.cells.find(before)->second.alarmKind, before + 1000);
            }
        }
        std::vector<int> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        const tagDeviceInfoList copy = row;
        std::vector<tagDeviceInfoList> moved;
        moved.push_back(std::move(row));
        row = tagDeviceInfoList();
        row.cells[sorted.front()].armed = 1;
        for (const tagDeviceInfoList* kept : std::vector<const tagDeviceInfoList*>{&copy, &moved.front()}) {
            std::vector<int> walked;
            for (const auto& [key, cell] : kept->cells) {
                walked.push_back(key);
                EXPECT_EQ(cell.alarmKind, key + 1000);
                EXPECT_EQ(cell.armed, 0);
            }
            EXPECT_EQ(walked, sorted);
            EXPECT_EQ(kept->cells.size(), keys.size());
        }
        EXPECT_EQ(row.cells.size(), 1u);
    }
}

TEST(DeviceGridVocabulary, ImagesAndRowOfEachAlarmKind)
{
    struct Case
    {
        int kind;
        int alarm;
        int armed;
        int disarmed;
        int ended;
        int row;
    };
    const Case cases[] = {{1, 2, 10, 3, 17, 1}, {2, 4, 11, 5, 19, 3}, {3, 6, 12, 7, 16, 0}, {4, 8, 13, 9, 18, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(GridAlarmImage(c.kind), c.alarm) << c.kind;
        EXPECT_EQ(GridArmedImage(c.kind), c.armed) << c.kind;
        EXPECT_EQ(GridDisarmedImage(c.kind), c.disarmed) << c.kind;
        EXPECT_EQ(GridBlinkImage(c.kind), c.ended) << c.kind;
        EXPECT_EQ(GridKindRow(c.kind), c.row) << c.kind;
    }
}

TEST_F(DeviceGridRowsTest, CellImagesFollowTheModulesAnswers)
{
    m_module.armed[{"D1", 1, 3}] = 1;        // motion of channel 1 armed
    m_module.alarms[{"D1", 3, 1}] = 1;       // video loss alarm on channel 3
    m_module.armed[{"C1", 0, 4}] = 1;        // IPC cover armed
    m_module.armed[{"H1", -1, 2}] = 1;       // host armed
    m_module.alarms[{"H1", 35, 2}] = 1;      // zone 35 in alarm
    m_module.bypassed[{"H1", 5}] = 1;        // zone 5 bypassed
    m_rows.BuildByTree(&AcceptAll);
    const GridItems items = m_rows.BuildItems();

    struct Case
    {
        const char* what;
        int row;
        int column;
        int image;
    };
    const Case cases[] = {
        {"IPC motion not armed", 0, 2, 7},
        {"IPC cover armed", 2, 2, 13},
        {"IPC has no external cell", 3, 2, -1},
        {"channel 1 motion armed", 4, 3, 12},
        {"channel 0 loss not armed", 5, 2, 3},
        {"channel 3 loss alarm", 5, 5, 2},
        {"input 2 external not armed", 7, 4, 5},
        {"zone 0 armed", 8, 2, 11},
        {"zone 5 bypassed", 9, 7, 20},
        {"zone 6 not bypassed", 9, 8, 21},
        {"zone 35 alarm on second group", 10, 5, 4},
        {"zone 39 armed on second group", 10, 9, 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageAt(items, c.row, c.column), c.image) << c.what;

    std::vector<std::pair<int, CString>> labels;
    for (const GridItem& item : items.items)
        if (item.typeKey == L"ByPass")
            labels.emplace_back(item.row, item.typeSuffix);
    EXPECT_EQ(labels, (std::vector<std::pair<int, CString>>{{9, L"(1)"}, {11, L"(33)"}}));
}

TEST_F(DeviceGridRowsTest, OrderByNameRenumbersBlocksAndKeepsHostHeight)
{
    m_rows.BuildByTree(&AcceptAll);
    ASSERT_TRUE(m_rows.OrderByName());
    // Bank (iDms), Lobby, Vault (4 rows), Yard.
    std::vector<std::pair<std::string, int>> starts;
    int last = -1;
    for (const tagDeviceInfoList& row : m_rows.rows)
        if (row.firstRow != last) {
            starts.emplace_back(row.deviceId, row.firstRow);
            last = row.firstRow;
        }
    EXPECT_EQ(starts, (std::vector<std::pair<std::string, int>>{{"I1", 0}, {"C1", 4}, {"H1", 8}, {"D1", 12}}));
}

// Blocks of equal names keep the order they had before, whatever it was:
// the tree's order first, the order by state's after it.
TEST_F(DeviceGridRowsTest, OrderByNameKeepsEqualNamesInTheirOrder)
{
    m_module.fill = [](IFLXmlNode* root) {
        CTreeWorldBuilder builder(root);
        builder.Device(builder.Department(nullptr, 1, "North"), "G2", "Gate", 1, 100);
        IFLXmlNode* south = builder.Department(nullptr, 2, "South");
        builder.Device(south, "A1", "Atrium", 1, 200);
        builder.Device(south, "G1", "Gate", 1, 300);
        builder.Device(south, "Z1", "Zoo", 1, 400);
    };
    m_directory.Reload();
    auto blocks = [this] {
        std::vector<std::pair<std::string, int>> starts;
        int last = -1;
        for (const tagDeviceInfoList& row : m_rows.rows)
            if (row.firstRow != last) {
                starts.emplace_back(row.deviceId, row.firstRow);
                last = row.firstRow;
            }
        return starts;
    };
    m_rows.BuildByTree(&AcceptAll);
    ASSERT_TRUE(m_rows.OrderByName());
    EXPECT_EQ(blocks(), (std::vector<std::pair<std::string, int>>{{"A1", 0}, {"G2", 4}, {"G1", 8}, {"Z1", 12}}));
    m_module.armed[{"G1", 0, 1}] = 1;
    m_rows.OrderByState();
    ASSERT_EQ(blocks().front().first, "G1");
    ASSERT_TRUE(m_rows.OrderByName());
    EXPECT_EQ(blocks(), (std::vector<std::pair<std::string, int>>{{"A1", 0}, {"G1", 4}, {"G2", 8}, {"Z1", 12}}));
    EXPECT_EQ(m_rows.rows.size(), 8u) << "every row moved with its block";
}

// A row whose node has left, last or between other blocks: every row stays
// where it was, those before it and those after it.
TEST_F(DeviceGridRowsTest, OrderByNameIsAbandonedWhenANodeLeft)
{
    for (const bool last : {true, false}) {
        SCOPED_TRACE(last ? "last" : "after the fifth row");
        m_rows.BuildByTree(&AcceptAll);
        ASSERT_GT(m_rows.rows.size(), 5u);
        tagDeviceInfoList ghost = m_rows.rows.front();
        std::strcpy(ghost.deviceId, "GONE");
        const size_t count = m_rows.rows.size();
        m_rows.rows.push_back(ghost);
        if (!last)
            m_rows.rows.Arrange({0, 5, count, count + 1}, {0, 2, 1});
        const auto before = Shape();
        EXPECT_FALSE(m_rows.OrderByName());
        EXPECT_EQ(Shape(), before);
    }
}

TEST_F(DeviceGridRowsTest, OrderByStatePutsMostArmedBlockFirst)
{
    m_module.armed[{"D1", 0, 1}] = 1;
    m_module.armed[{"D1", 1, 3}] = 1;
    m_module.armed[{"C1", 0, 3}] = 1;
    m_rows.BuildByTree(&AcceptAll);
    m_rows.OrderByState();
    std::vector<std::pair<std::string, int>> starts;
    int last = -1;
    for (const tagDeviceInfoList& row : m_rows.rows)
        if (row.firstRow != last) {
            starts.emplace_back(row.deviceId, row.firstRow);
            last = row.firstRow;
        }
    EXPECT_EQ(starts, (std::vector<std::pair<std::string, int>>{{"D1", 0}, {"C1", 4}, {"H1", 8}, {"I1", 12}}));
}

}  // namespace

namespace {

// The "Type" text the arm switch and the hover label show on a list row.
TEST_F(DeviceGridRowsTest, KindOfARowFollowsItsPlaceInTheBlockAndTheBlocksSources)
{
    m_rows.BuildByTree(&AcceptAll);
    struct Case
    {
        int item;
        int block;
        const wchar_t* key;
    };
    const Case cases[] = {
        {0, 0, L"Moving Detect"}, {2, 0, L"Video Cover"}, {3, 0, nullptr},  // IPC without inputs
        {5, 4, L"Video Lose"},    {7, 4, L"OuterAlarm"},                     // recorder with an input
        {8, 8, L"Arm"},           {9, 8, nullptr},     {10, 8, L"Arm"},      // 40-zone host: two groups
        {11, 8, nullptr},         {12, 12, nullptr},                         // iDms unit
        {-1, 0, nullptr},         {1, 4, nullptr},                           // no row, before its block
    };
    for (const Case& c : cases) {
        const wchar_t* key = GridRowKindKey(m_rows.rows, c.item, c.block);
        if (c.key == nullptr)
            EXPECT_EQ(key, nullptr) << c.item;
        else
            EXPECT_EQ(CString(key ? key : L""), CString(c.key)) << c.item;
    }
}

}  // namespace

// A department of more cameras than three sorting pieces, built in parts:
// its walk stops between bounded pieces (the sort by name among them), and
// the rows come in name order, as a build at once lays them.
TEST_F(DeviceGridRowsTest, ALargeDepartmentIsWalkedInBoundedPartsInNameOrder)
{
    constexpr size_t kCount = 3 * 4096 + 5;
    m_module.fill = [](IFLXmlNode* root) {
        CTreeWorldBuilder builder(root);
        IFLXmlNode* big = builder.Department(nullptr, 1, "Big");
        for (size_t i = 0; i < kCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Cam %05zu", (i * 7919) % kCount);
            builder.Device(big, "C" + std::to_string(i), name, 1, static_cast<int>(i), "IPC");
        }
    };
    m_directory.Reload();

    DeviceGridRows atOnce(m_directory, &m_module);
    atOnce.BuildByTree(&AcceptAll);
    m_rows.BeginBuildByTree();
    size_t partsBeforeARow = 0;
    while (m_rows.rows.empty() && !m_rows.LayMore(&AcceptAll, [](int) { return false; }))
        ++partsBeforeARow;
    EXPECT_GT(partsBeforeARow, kCount / 4096 + 1);
    while (!m_rows.LayMore(&AcceptAll, [](int) { return true; })) {
    }

    std::vector<std::string> names;
    for (const tagDeviceInfoList& row : m_rows.rows)
        names.push_back(kavo::ToNarrow(row.text1.GetString()));
    ASSERT_EQ(names.size(), kCount);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    std::vector<std::string> namesAtOnce;
    for (const tagDeviceInfoList& row : atOnce.rows)
        namesAtOnce.push_back(kavo::ToNarrow(row.text1.GetString()));
    EXPECT_EQ(names, namesAtOnce);
}
