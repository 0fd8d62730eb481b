#pragma once

// The alarm centre's device grid without its window: the row model (one block
// of list rows per device, alarm host or iDms unit), the build in tree order,
// the orders by name and by state with their renumbering, and the list items
// with the image of every cell as the device service answers for it. The
// window (AlarmDlgGrid.cpp) only moves the items into its list control.

#include "alarm/centre/OrderedRows.h"

#include "platform/win/CString.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CAlarmShowBtn;
class COrganizationDirectory;
class CFLAlarmHost;
class CFLDevice;
class CFLiDms;
class CFLXmlNode;
class IDorvan;
enum class UnitKind;

// Row types of the grid model.
enum DeviceGridRowType : int
{
    GRID_ROW_HOST = 0,
    GRID_ROW_RECORDER = 1,
    GRID_ROW_IPC = 2,
    GRID_ROW_CHANNEL = 3,
    GRID_ROW_ALARM_INPUT = 4,
    GRID_ROW_ZONE = 5,
    GRID_ROW_IDMS = 6,
    GRID_ROW_IDMS_CHANNEL = 7
};

// Images of the grid's image list.
enum DeviceGridImage : int
{
    GRID_IMAGE_ONLINE = 0,
    GRID_IMAGE_IPC_ONLINE = 1,
    GRID_IMAGE_OFFLINE = 14,
    GRID_IMAGE_IPC_OFFLINE = 15,
    GRID_IMAGE_BYPASSED = 20,
    GRID_IMAGE_NOT_BYPASSED = 21
};

// A device block takes four list rows; a host block two per group of zones.
inline constexpr int kDeviceBlockRows = 4;
inline constexpr int kZonesPerGroup = 32;

// One cell's state; the tile and its five ints (left, top, right, bottom in
// window client coordinates, and the tile page, -1 not shown) belong to the
// tile board, as do the selected and expanded flags, kept here because a
// tile window lives only while its page is shown.
struct GridCellState
{
    CAlarmShowBtn* tile = nullptr;
    int tileData[5] = {0, 0, 0, 0, -1};
    int alarmKind = 0;
    // 0 no alarm, 1 alarm shown, 2 alarm in the dark phase of blinking.
    int alarmState = 0;
    int armed = 0;
    int selected = 0;
    int expanded = 0;
};

// The cells of a row by key, in key order: an ordered map kept in an
// array. The few cells of most rows lie inside the row itself, so a walk
// over every tile of a large grid reads the rows' array in order; a row of
// more cells (an iDms channel's) keeps them all in one array of its own.
class GridCells
{
public:
    using value_type = std::pair<int, GridCellState>;
    using iterator = value_type*;
    using const_iterator = const value_type*;

    iterator begin() { return m_spilled.empty() ? m_inline.data() : m_spilled.data(); }
    iterator end() { return begin() + size(); }
    const_iterator begin() const { return const_cast<GridCells*>(this)->begin(); }
    const_iterator end() const { return begin() + size(); }
    size_t size() const { return m_spilled.empty() ? m_inlineCount : m_spilled.size(); }
    bool empty() const { return size() == 0; }
    size_t count(int key) const { return find(key) != end() ? 1 : 0; }
    iterator find(int key)
    {
        const auto at = LowerBound(key);
        return at != end() && at->first == key ? at : end();
    }
    const_iterator find(int key) const { return const_cast<GridCells*>(this)->find(key); }
    // The key's cell, made in its place when missing (the cells after it move).
    GridCellState& operator[](int key)
    {
        const auto at = LowerBound(key);
        if (at != end() && at->first == key)
            return at->second;
        const size_t index = static_cast<size_t>(at - begin());
        if (m_spilled.empty() && m_inlineCount < kInlineCells) {
            std::move_backward(at, end(), end() + 1);
            m_inline[index] = {key, GridCellState()};
            ++m_inlineCount;
            return m_inline[index].second;
        }
        if (m_spilled.empty())
            m_spilled.assign(m_inline.begin(), m_inline.begin() + m_inlineCount);
        const auto place = m_spilled.begin() + static_cast<std::ptrdiff_t>(index);
        return m_spilled.insert(place, {key, GridCellState()})->second;
    }

private:
    // An IP camera's row has five cells, a channel's three, the others one.
    static constexpr size_t kInlineCells = 5;

    iterator LowerBound(int key)
    {
        return std::lower_bound(begin(), end(), key,
                                [](const value_type& cell, int wanted) { return cell.first < wanted; });
    }

    std::array<value_type, kInlineCells> m_inline;
    size_t m_inlineCount = 0;
    std::vector<value_type> m_spilled;
};

// One row of the grid model.
struct tagDeviceInfoList
{
    int rowType = 0;
    int firstRow = 0;
    char deviceId[32] = {};
    int channel = 0;
    GridCells cells;
    CString text1;
    CString text2;
    CString text3;
};

// The grid's rows in list order.
using GridRowList = OrderedRows<tagDeviceInfoList>;

// A source the grid shows: its row type, id and channel.
struct GridSourceKey
{
    int rowType = 0;
    std::string deviceId;
    int channel = 0;
    bool operator==(const GridSourceKey&) const = default;
};

// A list item to insert: its row, the block name (column 0) with its image
// (-1 none), and the untranslated "Type" text (column 1) with a suffix.
struct GridItem
{
    int row = 0;
    CString name;
    int image = -1;
    CString typeKey;
    CString typeSuffix;
    // The first list row of the item's block.
    int block = 0;
};

// The image of one cell of the list.
struct GridCellImage
{
    int row = 0;
    int column = 0;
    int image = 0;
};

struct GridItems
{
    std::vector<GridItem> items;
    std::vector<GridCellImage> cells;
};

// The images of an alarm kind (1 video loss, 2 external, 3 motion, 4 cover)
// for a state: alarm, armed, not armed, dark blink phase; -1 for other kinds.
int GridAlarmImage(int alarmKind);
int GridArmedImage(int alarmKind);
int GridDisarmedImage(int alarmKind);
int GridBlinkImage(int alarmKind);
// The list row of an alarm kind within a device block (0..3), -1 for others.
int GridKindRow(int alarmKind);

class DeviceGridRows
{
public:
    // 0 or more when the row belongs in the grid (device id, channel, row type).
    using RowFilter = std::function<int(const char* deviceId, int channel, int rowType)>;

    DeviceGridRows(COrganizationDirectory& directory, IDorvan* module);
    ~DeviceGridRows();
    DeviceGridRows(const DeviceGridRows&) = delete;
    DeviceGridRows& operator=(const DeviceGridRows&) = delete;

    // Empties the rows and builds them again in tree order, walking the
    // organisation's nodes.
    void BuildByTree(const RowFilter& filter);
    // The same build in parts (the rebuild after an organisation reload):
    // the walk of the organisation (a department's units sorted by name a
    // piece at a time), then the blocks laid, while more(units of work) says
    // so; true once the build is whole. The walk holds the nodes and their
    // names until then: the directory must not reload meanwhile.
    void BeginBuildByTree();
    bool LayMore(const RowFilter& filter, const std::function<bool(int)>& more);
    // The sources the filter admits now, in tree order, as BuildByTree lays
    // them out, among the sources its walk met (kept until the next build,
    // which the window runs whenever the organisation changes): no node is
    // walked, no row is built and the rows are left as they are.
    std::vector<GridSourceKey> AdmittedSources(const RowFilter& filter);
    // The sources of the last BuildByTree, in its order (kept through the
    // orders by name and by state).
    const std::vector<GridSourceKey>& BuiltSources() const { return m_builtSources; }
    // Reorders by block name; false (rows unchanged) when a row's node has
    // left the directory.
    bool OrderByName();
    // Reorders by the number of armed sources per block, most first.
    void OrderByState();
    // The list items and cell images of the rows, stopping at the first row
    // whose node has left the directory. Sets the armed fields of the cells.
    GridItems BuildItems();
    // The same in parts: the blocks from row `at` (a block's first) on while
    // more(rows built) says so; `at` moves past them, to the end of the rows
    // once every item is built (or a row's node has left the directory).
    GridItems BuildItemsFrom(size_t& at, const std::function<bool(int)>& more);

    // The list rows a host block of that many zones takes.
    static int HostBlockRows(int zoneCount);

    // In list order; the rows stay where the build made them, so the walks
    // over a large grid read memory in runs and the orders move places only.
    GridRowList rows;
    // The next free list row.
    int nextRow = 0;

    // The rows of one source id, in list order: an alarm event finds its
    // cells by a lookup, not by a walk over every row. Kept until the rows
    // are built or ordered again.
    const std::vector<tagDeviceInfoList*>& RowsOf(const char* deviceId);

private:
    std::unordered_map<std::string, std::vector<tagDeviceInfoList*>> m_rowsById;
    bool m_rowsIndexed = false;
    std::vector<GridSourceKey> m_builtSources;
    // While set, the walk only lists the sources it admits here.
    std::vector<GridSourceKey>* m_sourcesOnly = nullptr;

    // One source the walk of the organisation met, in tree order: the row it
    // makes and the channel the filter is asked for; the sources of a block
    // follow its head.
    struct WalkStep
    {
        int rowType = 0;
        int channel = 0;
        int askChannel = 0;
        std::string id;
    };
    // The texts of a step's row, good only during the build that walked.
    struct WalkNames
    {
        const char* name;
        const char* owner;
        const char* department;
    };
    std::vector<WalkStep> m_walk;
    std::vector<WalkNames> m_walkNames;
    bool m_walkWithNames = false;
    bool m_walked = false;
    // Where a walk in parts stands; null when none is under way.
    struct WalkCursor;
    std::unique_ptr<WalkCursor> m_cursor;

    void Walk(bool withNames);
    void BeginWalk(bool withNames);
    // Walks on while more(units of work) says so; true once the walk is done.
    bool WalkMore(const std::function<bool(int)>& more);
    // The blocks of one unit of the walk's department.
    void WalkUnit(UnitKind kind, CFLXmlNode* unit, const char* departmentName);
    void WalkDevice(CFLDevice* device, const char* departmentName);
    void AddStep(int rowType, const char* id, int channel, int askChannel, const char* name, const char* owner,
                 const char* department);
    // The rows of the walk's sources the filter admits, blocks numbered from 0.
    void Lay(const RowFilter& filter);
    // Lays the block whose head is the step given; the step after the block.
    size_t LayBlock(const RowFilter& filter, size_t head);
    // The next step of a build in parts.
    size_t m_layAt = 0;
    // Appends the step's row (nullptr while only sources are listed, which
    // keeps its key instead); DropLast takes the last one back.
    tagDeviceInfoList* AddRow(size_t step);
    void DropLast();
    // Owner and department names repeat on every row of a block and of a
    // department: each is widened once and its rows share the text.
    struct WideName
    {
        std::string narrow;
        CString wide;
    };
    static const CString& Widened(WideName& last, const char* text);
    WideName m_ownerName;
    WideName m_departmentName;

    // The block name of a row; false when its node has left the directory.
    bool BlockName(const tagDeviceInfoList& row, std::string& name) const;
    // Whether two rows name the same directory node (the same id of the same kind).
    static bool SameNode(const tagDeviceInfoList& a, const tagDeviceInfoList& b);
    int ArmedCount(const tagDeviceInfoList& row) const;
    void Renumber();
    // Puts the groups of rows (each from its start to the next one's) in
    // that order, renumbers them, and drops the index by id (its rows of an
    // id are in list order).
    void Regroup(const std::vector<size_t>& groupStarts, const std::vector<size_t>& order);
    void AddCell(GridItems& out, tagDeviceInfoList& row, int key, int column, int askChannel);
    char Ask(int question, const char* id, int channel, int kind, int deviceClass) const;

    COrganizationDirectory& m_directory;
    IDorvan* m_module;
};

// The untranslated "Type" text of list row item of the block starting at
// block: by the row's place in a device block "Moving Detect", "Video Lose",
// "Video Cover" or "OuterAlarm", on the even rows of a host block "Arm";
// nullptr when the block has no source of that kind on that row (an
// external row without inputs, a bypass row, an iDms block, no block).
const wchar_t* GridRowKindKey(const GridRowList& rows, int item, int block);

// The source a right click on the grid remembers, and the sub-menu it opens
// (0 "AlarmInfo", 1 a device cell, 2 a host name, 3 a device name, 4 a whole
// row or a bypass cell, 5 a zone cell).
struct GridMenuSource
{
    int item = -1;
    int column = -1;
    char deviceId[32] = {};
    int channel = -1;
    // 3 motion, 1 video loss, 4 video cover, 2 external, 0 a bypass cell.
    int alarmKind = 0;
    // 1 a device source, 2 an alarm-host source.
    int ownerClass = 0;
    // 0 none, 1 device name, 2 IPC, 3 channel, 4 alarm input, 5 zone, 6 host name.
    int sourceType = 0;
    bool wholeRow = false;
    bool bypassCell = false;
    int subMenu = 0;
};

// The source under a click on item and column; block is the item's block
// start (its item data).
GridMenuSource FindGridMenuSource(const GridRowList& rows, int item, int column, int block);
