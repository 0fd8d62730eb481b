// The task editor's working copy without a window: a task read into entries
// and named from the directory, one window shown as rows and stored back,
// the entries written into a task, and the row edits of the channel list.

#include "schemes/tests/TaskTestWorld.h"

#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDevice.h"
#include "platform/testing/CaseName.h"
#include "schemes/TaskChannelEntry.h"
#include "schemes/TaskRows.h"

namespace tasktest {
namespace {

// The first text stands for "no preset", both when rows are made and when they are stored back.
// The second is what the stream cell shows, whatever stream was stored.
const tagTaskRowTexts kTexts{L"Nothing", L"Major"};

using TaskEntries = TaskWorldFixture;

TEST_F(TaskEntries, ReadNamedFromTheDirectoryAndShownWindowByWindow)
{
    CSchemeTask* task = app.plans.AddTask("Hall", 4);
    task->SetWindowCount(4);
    // The task counts its windows from 0 and the entries count from 1, so index 2 here is window 3
    // in the calls below.
    task->m_Windows[2]->AddChannel(101, 1, 30, 0, kTaskEntryChannel);
    // Preset 200 is out of range and shows as "Nothing", as preset 0 does, while the 7 of the next
    // channel stays a number.
    task->m_Windows[2]->AddChannel(5001, 0, 15, 200, kTaskEntryDevice);
    task->m_Windows[0]->AddChannel(999, 0, 10, 7, kTaskEntryChannel);
    COrganizationDirectory* directory = Directory();
    // The naming step is a parameter. Here it looks the ids up in the directory; the tests that do
    // not look at names pass an empty function.
    const auto entries =
        ReadTaskEntries(*task, [directory](tagTaskChannelEntry& entry) { NameTaskEntry(entry, directory); });
    ASSERT_EQ(entries.size(), 3u);

    EXPECT_TRUE(WindowRows(entries, 2, kTexts).empty());
    const auto rows = WindowRows(entries, 3, kTexts);
    ASSERT_EQ(rows.size(), 2u);
    const std::array<CString, TASK_COL_COUNT> lobby = {L"1", L"Front", L"Lobby", L"101", L"30", L"Nothing", L"Major"};
    EXPECT_EQ(rows[0].cells, lobby) << "preset 0 shows as none, stream 1 as the main stream";
    const std::array<CString, TASK_COL_COUNT> door = {L"2", L"Door", L"Door", L"5001", L"15", L"Nothing", L"Major"};
    EXPECT_EQ(rows[1].cells, door);
    EXPECT_EQ(rows[1].kind, kTaskEntryDevice);
    const auto unknown = WindowRows(entries, 1, kTexts);
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].cells[TASK_COL_DEVICE], L"999") << "an unknown id is shown by its number";
    EXPECT_EQ(unknown[0].cells[TASK_COL_CHANNEL], L"999");
    EXPECT_EQ(unknown[0].cells[TASK_COL_PRESET], L"7");
}

TEST_F(TaskEntries, StoredRowsReplaceTheirWindowAndSaveBackAsMainStream)
{
    CSchemeTask* task = app.plans.AddTask("Hall", 9);
    task->SetWindowCount(9);
    task->m_Windows[1]->AddChannel(100, 1, 30, 0, kTaskEntryChannel);
    task->m_Windows[1]->AddChannel(101, 0, 20, 5, kTaskEntryChannel);
    task->m_Windows[6]->AddChannel(400, 0, 10, 0, kTaskEntryChannel);
    auto entries = ReadTaskEntries(*task, {});

    auto rows = WindowRows(entries, 2, kTexts);
    // After the swap rows[0] is channel 101 and rows[1] is channel 100. The number cells still
    // hold the old numbers, so the order stored comes from the list and not from those cells.
    std::swap(rows[0], rows[1]);
    rows[1].cells[TASK_COL_DWELL] = L"45";
    // The text is turned back into a number on storing: "Nothing" replaces preset 5 and reaches
    // the task as -1.
    rows[0].cells[TASK_COL_PRESET] = L"Nothing";
    StoreWindowRows(entries, 2, rows, kTexts);
    EXPECT_EQ(LargestEntryWindow(entries), 7);

    // Lowered to four windows: window 7 stays in the copy but not in the task.
    CSchemeTask* saved = app.plans.AddTask("Saved", 4);
    saved->SetWindowCount(4);
    // The bound is min(4, 7) = 4, the number of windows the saved task has.
    WriteTaskEntries(entries, *saved, std::min(4, LargestEntryWindow(entries)));
    XMLChannel* first = saved->m_Windows[1]->GetFirstChannel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 101);
    EXPECT_EQ(first->presetPos, -1);
    // GetNextChannel goes on from the GetFirstChannel call above, so nothing may restart the walk
    // of this window in between.
    XMLChannel* second = saved->m_Windows[1]->GetNextChannel();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->id, 100);
    EXPECT_EQ(second->timeSpan, 45);
    // Channel 100 was read with stream 1 and is written back with 0, because the rows know only
    // the main stream.
    EXPECT_EQ(second->subStream, 0);
    EXPECT_EQ(second->devType, kTaskEntryChannel);
    EXPECT_EQ(saved->m_Windows[3]->GetChannelCount(), 0);
    EXPECT_EQ(WindowRows(entries, 7, kTexts).size(), 1u);
}

TEST_F(TaskEntries, ATaskAboveAHundredWindowsGivesNoEntries)
{
    CSchemeTask* task = app.plans.AddTask("Wall", 101);
    // The count is refused with -1, and reading such a task must then give an empty list and not
    // walk 101 windows.
    EXPECT_EQ(task->SetWindowCount(101), -1);
    EXPECT_TRUE(ReadTaskEntries(*task, {}).empty());
}

TEST(TaskCells, ReadTheirLeadingDigits)
{
    EXPECT_EQ(CellNumber(L"3600"), 3600);
    EXPECT_EQ(CellNumber(L"12ab"), 12);
    EXPECT_EQ(CellNumber(L"IPC-7"), 0);
    EXPECT_EQ(CellNumber(L""), 0);
}

TEST_F(TaskEntries, TreeLeavesGiveRowsOnlyForChannelsAndIpcDevices)
{
    CFLDevice* front = Directory()->FindDevice("3001");
    CFLChannel* gate = Directory()->FindChannel(front, 0);
    tagTaskRow row;
    // A row made from the tree starts with a dwell of 20, no preset and an empty number cell,
    // since it gets its number only in a list.
    ASSERT_TRUE(MakeTreeLeafRow(gate, front, kTexts, row));
    const std::array<CString, TASK_COL_COUNT> gateRow = {L"", L"Front", L"Gate", L"100", L"20", L"Nothing", L"Major"};
    EXPECT_EQ(row.cells, gateRow);
    EXPECT_EQ(row.kind, kTaskEntryChannel);

    // An IPC device needs no parent: it fills the device and the channel cell with its own name
    // and is stored under its device id.
    ASSERT_TRUE(MakeTreeLeafRow(Directory()->FindDevice("5001"), nullptr, kTexts, row));
    const std::array<CString, TASK_COL_COUNT> doorRow = {L"", L"Door", L"Door", L"5001", L"20", L"Nothing", L"Major"};
    EXPECT_EQ(row.cells, doorRow);
    EXPECT_EQ(row.kind, kTaskEntryDevice);

    EXPECT_FALSE(MakeTreeLeafRow(Directory()->FindDevice("7001"), nullptr, kTexts, row));
    EXPECT_FALSE(MakeTreeLeafRow(nullptr, nullptr, kTexts, row));
}

// Rows named by their channel id cell; the selected ones marked with '*'.
std::vector<tagTaskRow> Rows(const std::string& layout)
{
    std::vector<tagTaskRow> rows;
    for (char c : layout) {
        if (c == '*') {
            // The mark belongs to the row before it, so a layout must not begin with '*': there
            // would be no last row to select.
            rows.back().selected = true;
            continue;
        }
        tagTaskRow row;
        row.cells[TASK_COL_ID] = CString(std::wstring(1, static_cast<wchar_t>(c)).c_str());
        rows.push_back(row);
    }
    RenumberRows(rows);
    return rows;
}

// The reverse of Rows, so that lists can be compared as short strings. It also checks that each
// number cell is its index plus 1, which makes every row case a test of the numbering too.
std::string Layout(const std::vector<tagTaskRow>& rows)
{
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(CellNumber(rows[i].cells[TASK_COL_NUMBER]), static_cast<int>(i) + 1) << "numbering stays in place";
        text.push_back(static_cast<char>(rows[i].cells[TASK_COL_ID][0]));
        if (rows[i].selected)
            text.push_back('*');
    }
    return text;
}

enum class RowEdit
{
    Remove,
    Up,
    Down
};

struct RowCase
{
    const char* label;
    RowEdit edit;
    const char* before;
    const char* after;
    int result; // remove: 1 removed, 0 refused; moves: the row made visible
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.label;
}

// Removing b and e from "ab*cde*f" selects c, which now stands where the first removed row was. A
// selected block moves as one: in "abc*d*e" c and d pass b together. In "a*bc*" the selected first
// row holds c back as well. The result 2 is the new place of d in the move up and of b in the move
// down.
const RowCase kRowCases[] = {
    {"remove second and fifth", RowEdit::Remove, "ab*cde*f", "ac*df", 1},
    {"remove last selects new last", RowEdit::Remove, "abc*", "ab*", 1},
    {"remove all", RowEdit::Remove, "a*b*", "", 1},
    {"remove nothing selected", RowEdit::Remove, "abc", "abc", 0},
    {"remove from empty", RowEdit::Remove, "", "", 0},
    {"up first stays", RowEdit::Up, "a*bc", "a*bc", 0},
    {"up two together", RowEdit::Up, "abc*d*e", "ac*d*be", 2},
    {"up stops at a selected first", RowEdit::Up, "a*bc*", "a*bc*", 0},
    {"up nothing selected", RowEdit::Up, "abc", "abc", -1},
    {"down last stays", RowEdit::Down, "abc*", "abc*", 2},
    {"down two together", RowEdit::Down, "ab*c*de", "adb*c*e", 2},
};

class TaskRowEdits : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(TaskRowEdits, KeepNumberingAndSelection)
{
    const RowCase& c = GetParam();
    auto rows = Rows(c.before);
    // Each edit reports in its own way, so removal is turned into 1 or 0 and the moves give a row
    // index, with -1 when nothing was selected.
    int result = 0;
    if (c.edit == RowEdit::Remove)
        result = RemoveSelectedRows(rows) ? 1 : 0;
    else if (c.edit == RowEdit::Up)
        result = MoveSelectedRowsUp(rows);
    else
        result = MoveSelectedRowsDown(rows);
    EXPECT_EQ(Layout(rows), c.after);
    EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, TaskRowEdits, ::testing::ValuesIn(kRowCases), kavo::test::PrintedName());

} // namespace
} // namespace tasktest
