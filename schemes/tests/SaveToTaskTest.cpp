// The save-as-task dialog over the small task world: the task built from the
// windows the live view shows (what plays in them, or the running task's
// window they show), the name it proposes and refuses, and the request after
// a good save.

#include "schemes/tests/TaskTestWorld.h"

#include "core/roles/SaveToTaskTargets.h"
#include "core/roles/WindowSlots.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"
#include "schemes/SaveToTaskDlg.h"
#include "schemes/SaveToTaskRules.h"

#include <cstring>
#include <map>

using namespace kavo::test;

namespace tasktest {
namespace {

// The live view as the dialog sees it: windows from `first`, pane of window w
// is 1000 + w, and the running task's windows some panes show.
class CLiveViewDouble : public CWnd, public ISaveToTaskView
{
public:
    int first = 0;
    int count = 4;
    CSchemeTask* running = nullptr;
    // Maps a window of the live view to a window of the running task. A window missing here
    // answers -1, which means it shows none of the task's windows.
    std::map<int, int> taskWindows;

    int GetFirstVisibleWnd() override { return first; }
    int GetShownWndCount() const override { return count; }
    int GetWndPane(int w) override { return 1000 + w; }
    int GetRunningTaskWnd(int w) override
    {
        const auto it = taskWindows.find(w);
        return it == taskWindows.end() ? -1 : it->second;
    }
    CSchemeTask* GetRunningTask() override { return running; }
};

tagPlayInfo Playing(const char* deviceId, int channel, int stream)
{
    // Zeroing the entry first keeps deviceId terminated, because strncpy writes at most one byte
    // less than the field holds and adds no terminator to an id that long.
    tagPlayInfo entry{};
    std::strncpy(entry.deviceId, deviceId, sizeof entry.deviceId - 1);
    entry.channel = channel;
    entry.stream = stream;
    entry.state = 1;
    return entry;
}

// One stored channel as plain numbers, so that a test can compare a window's whole list at once
// and a failure prints the values.
struct tagChannelRow
{
    int id;
    int subStream;
    int timeSpan;
    int presetPos;
    int devType;
    bool operator==(const tagChannelRow&) const = default;
};

void PrintTo(const tagChannelRow& r, std::ostream* os)
{
    *os << "{" << r.id << "," << r.subStream << "," << r.timeSpan << "," << r.presetPos << "," << r.devType << "}";
}

std::vector<tagChannelRow> Rows(CSchemeTask* task, int window)
{
    // Reads the window with its own first/next walk, whose position the caller does not hold, so
    // one window cannot be walked twice at the same time. A null task or window gives an empty
    // list, but the index must lie within m_Windows.
    std::vector<tagChannelRow> rows;
    CSchemeWindow* w = task ? task->m_Windows[window] : nullptr;
    for (XMLChannel* c = w ? w->GetFirstChannel() : nullptr; c; c = w->GetNextChannel())
        rows.push_back({c->id, c->subStream, c->timeSpan, c->presetPos, c->devType});
    return rows;
}

class SaveToTaskFixture : public TaskWorldFixture
{
protected:
    void SetUp() override
    {
        TaskWorldFixture::SetUp();
        // The view stands in the slot only between the base set-up and the base tear-down, so the
        // slot is not left pointing at a destroyed view.
        m_context->SetWindow(SLOT_MANAGE, &view);
    }
    void TearDown() override
    {
        // Several tests never open the dialog, and at a hundred tasks it is not created, so there
        // may be no window to destroy.
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
        m_context->SetWindow(SLOT_MANAGE, nullptr);
        TaskWorldFixture::TearDown();
    }

    CSchemeTask* Build(const char* name) { return BuildTaskFromView(app.plans, name, view, Directory()); }

    CLiveViewDouble view;
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scoped{ui};
    CSaveToTaskDlg dlg;
};

using SaveToTask = SaveToTaskFixture;

TEST_F(SaveToTask, EachWindowGetsWhatPlaysInItOnceWithTwentySecondsAndNoPreset)
{
    // Channel 0 of device 3001 has id 100 and channel 1 has id 101. The second entry repeats the
    // first and gives no row. A channel playing stream 0 is stored with subStream 1, and one
    // playing stream 1 with 0.
    module.windows[1000] = {Playing("3001", 0, 0), Playing("3001", 0, 0), Playing("3001", 1, 1)};
    module.windows[1001] = {Playing("5001", 0, 1)};
    // Device 9999 is not in the directory and 3001 has no channel 7, so neither entry leaves a
    // row.
    module.windows[1002] = {Playing("9999", 0, 0), Playing("3001", 7, 0)};
    CSchemeTask* task = Build("Now");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->windows, 4);
    EXPECT_EQ(Rows(task, 0), (std::vector<tagChannelRow>{{100, 1, 20, -1, 3}, {101, 0, 20, -1, 3}}));
    EXPECT_EQ(Rows(task, 1), (std::vector<tagChannelRow>{{5001, 0, 20, -1, 2}})) << "a camera is its device";
    EXPECT_TRUE(Rows(task, 2).empty()) << "unknown devices and channels are passed over";
    EXPECT_TRUE(Rows(task, 3).empty());
}

// A channel found on its device by number whose id the directory does not
// resolve is kept as id 0 of no kind, once per window.
TEST_F(SaveToTask, AChannelWhoseIdDoesNotResolveIsKeptAsIdZeroOfNoKind)
{
    // The small world and a recorder whose channel carries no id.
    module.fill = [world = module.fill](IFLXmlNode* root) {
        // The capture copied the earlier fill before the assignment replaced it, so this call adds
        // the usual devices and does not call itself.
        world(root);
        auto* factory = dynamic_cast<IFLOrganization*>(root);
        IFLXmlNode* department = factory ? factory->CreateNode(FL_NODE_DEPARTMENT) : nullptr;
        if (!department)
            return;
        root->AddDepartment(1, department);
        AddDevice(factory, department, "8001", "DVR", "Side", 0, {"Unnumbered"});
    };
    // The directory is read again so that the added recorder is found by the lookups below.
    Directory()->Reload();
    ASSERT_NE(Directory()->FindChannel(Directory()->FindDevice("8001"), 0), nullptr);
    // Device 8001 plays on streams 0 and 1 but gives one row, and the first entry decides its
    // stream: 0 is stored as 1. In the next window its only entry plays stream 1, stored as 0.
    module.windows[1000] = {Playing("8001", 0, 0), Playing("3001", 0, 0), Playing("8001", 0, 1)};
    module.windows[1001] = {Playing("8001", 0, 1)};
    CSchemeTask* task = Build("Side");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(Rows(task, 0), (std::vector<tagChannelRow>{{0, 1, 20, -1, 0}, {100, 1, 20, -1, 3}}));
    EXPECT_EQ(Rows(task, 1), (std::vector<tagChannelRow>{{0, 0, 20, -1, 0}}));
}

TEST_F(SaveToTask, AWindowOfTheRunningTaskGetsThatWindowsRotation)
{
    CSchemeTask* tour = app.plans.AddTask("Tour", 4);
    tour->SetWindowCount(4);
    tour->m_Windows[2]->AddChannel(100, 0, 15, 3, 3);
    tour->m_Windows[2]->AddChannel(101, 1, 30, -1, 3);
    tour->m_Windows[2]->AddChannel(5001, 0, 45, 2, 2);
    view.running = tour;
    // The view begins at window 4, so the new task's window 0 comes from view window 4 and its
    // window 1 from view window 5.
    view.first = 4;
    view.count = 2;
    view.taskWindows[4] = 2;
    view.taskWindows[5] = 7;
    // View window 4 shows window 2 of the tour, so the tour's three rows are copied with their own
    // stream, dwell and preset, and what plays in pane 1004 is not used. Pane 1005 is no fallback
    // either when the tour's window does not exist.
    module.windows[1004] = {Playing("4001", 0, 0)};
    module.windows[1005] = {Playing("3001", 0, 0)};
    CSchemeTask* task = Build("Copy");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(Rows(task, 0), (std::vector<tagChannelRow>{{100, 0, 15, 3, 3}, {101, 1, 30, -1, 3}, {5001, 0, 45, 2, 2}}));
    EXPECT_TRUE(Rows(task, 1).empty()) << "the running task has no window 7: nothing is added for it";
}

TEST_F(SaveToTask, NoVisibleWindowAddsNothingAndAHundredWindowsHoldTheirRecords)
{
    // Without a visible window the builder returns null before it adds a task, so the count stays
    // 0.
    view.first = -1;
    EXPECT_EQ(Build("None"), nullptr);
    EXPECT_EQ(app.plans.GetTaskCount(), 0);
    view.first = 0;
    view.count = 100;
    CSchemeTask* task = Build("Wall");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->windows, 100);
    EXPECT_NE(task->m_Windows[99], nullptr);
}

TEST_F(SaveToTask, TheDialogProposesAFreeNameRefusesBadOnesAndLogsAfterTheSave)
{
    // Number 2 is taken but 1 is free, so the dialog proposes NewTask1 and not NewTask3.
    app.plans.AddTask("NewTask2", 1);
    OpenSaveToTaskDlg(dlg, &view);
    ASSERT_TRUE(dlg.IsWindowVisible());
    HWND name = dlg.GetDlgItem(IDC_SAVE_TO_TASK_NAME)->GetSafeHwnd();
    EXPECT_EQ(Text(name), L"NewTask1");

    dlg.GetDlgItem(IDC_SAVE_TO_TASK_NAME)->SetWindowText(L"NewTask2");
    Click(dlg.GetDlgItem(IDC_SAVE_TO_TASK_SAVE)->GetSafeHwnd());
    ASSERT_FALSE(ui.MessageBoxes().empty());
    EXPECT_EQ(ui.MessageBoxes().back().text, L"This task exists!");
    EXPECT_TRUE(dlg.IsWindowVisible());

    // Set after the refusal and before the second press: the task is built at the moment of
    // saving, from what plays then.
    module.windows[1000] = {Playing("3001", 1, 0)};
    dlg.GetDlgItem(IDC_SAVE_TO_TASK_NAME)->SetWindowText(L"  Lobby ");
    Click(dlg.GetDlgItem(IDC_SAVE_TO_TASK_SAVE)->GetSafeHwnd());
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_NE(OnDisk().FindTask("Lobby "), nullptr) << "leading spaces go, trailing ones stay";
    EXPECT_EQ(Rows(app.plans.FindTask("Lobby "), 0), (std::vector<tagChannelRow>{{101, 1, 20, -1, 3}}));
    const auto requests = Requests(DORVAN_NEW_TASK);
    ASSERT_EQ(requests.size(), 1u);
    // The text is read at byte 1072 of the request, so a change in the structure's layout shows up
    // here.
    EXPECT_STREQ(reinterpret_cast<const char*>(&requests[0]) + 1072, "New task:Lobby ");
}

TEST_F(SaveToTask, AFailedFileSaveKeepsTheTaskButSendsNoRequest)
{
    // The folder "missing" is not created, so the file cannot be written, while the task is
    // already among the plans in memory.
    app.path = (m_folder / "missing" / "x.kplan").string();
    OpenSaveToTaskDlg(dlg, &view);
    Click(dlg.GetDlgItem(IDC_SAVE_TO_TASK_SAVE)->GetSafeHwnd());
    EXPECT_NE(app.plans.FindTask("NewTask1"), nullptr);
    EXPECT_TRUE(Requests(DORVAN_NEW_TASK).empty());
}

TEST_F(SaveToTask, AtAHundredTasksTheDialogDoesNotOpen)
{
    for (int i = 0; i < 100; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "T%d", i);
        app.plans.AddTask(name, 1);
    }
    OpenSaveToTaskDlg(dlg, &view);
    EXPECT_EQ(dlg.GetSafeHwnd(), HWND());
    ASSERT_FALSE(ui.MessageBoxes().empty());
    EXPECT_EQ(ui.MessageBoxes().back().text, L"Task number can't more than 100!");
}

} // namespace
} // namespace tasktest
