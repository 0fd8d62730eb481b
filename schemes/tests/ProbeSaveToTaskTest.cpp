/*
 * Drives the save-to-task dialog against a fake live view and checks the task that comes out. The
 * fixture puts the view into the manage slot; a test then sets the view's fields and the streams
 * in module.windows before it calls Open and SaveAs. Streams are looked up by pane, so
 * module.windows[1000 + w] holds what window w plays. Both helpers work on the real controls, and
 * results are read from the recorded message boxes, from app.plans in memory, or from OnDisk for
 * what was stored.
 */
#include "schemes/tests/TaskTestWorld.h"

#include "core/roles/SaveToTaskTargets.h"
#include "core/roles/WindowSlots.h"
#include "platform/testing/CaseName.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CodePage.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"
#include "schemes/SaveToTaskDlg.h"

#include <cstring>
#include <map>
#include <string>

using namespace kavo::test;

namespace tasktest {
namespace {

class CProbeLiveView : public CWnd, public ISaveToTaskView
{
public:
    int first = 0;
    int count = 4;
    CSchemeTask* running = nullptr;
    std::map<int, int> taskWindows;

    int GetFirstVisibleWnd() override { return first; }
    int GetShownWndCount() const override { return count; }
    int GetWndPane(int w) override { return 1000 + w; }
    int GetRunningTaskWnd(int w) override
    {
        // A window that is not in the map answers -1, which keeps it apart from one mapped to task
        // window 0.
        const auto it = taskWindows.find(w);
        return it == taskWindows.end() ? -1 : it->second;
    }
    CSchemeTask* GetRunningTask() override { return running; }
};

tagPlayInfo Playing(const char* deviceId, int channel, int stream)
{
    // Zeroing the record first matters: strncpy copies at most one byte less than the array holds,
    // so a long id is cut but still ends in a zero.
    tagPlayInfo entry{};
    std::strncpy(entry.deviceId, deviceId, sizeof entry.deviceId - 1);
    entry.channel = channel;
    entry.stream = stream;
    entry.state = 1;
    return entry;
}

class ProbeSaveToTaskFixture : public TaskWorldFixture
{
protected:
    void SetUp() override
    {
        TaskWorldFixture::SetUp();
        // The slot gets the address of a fixture member, so TearDown has to put nullptr back
        // before the view goes away.
        m_context->SetWindow(SLOT_MANAGE, &view);
    }
    void TearDown() override
    {
        // A test that ends on a refused name leaves the dialog open, so it is destroyed here while
        // the view still exists.
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
        m_context->SetWindow(SLOT_MANAGE, nullptr);
        // One test switches to GBK; resetting it here also covers a test that stopped early on a
        // failed assertion.
        SetAnsiCodePage("UTF-8");
        TaskWorldFixture::TearDown();
    }
    void Open() { OpenSaveToTaskDlg(dlg, &view); }
    void SaveAs(const CString& name)
    {
        dlg.GetDlgItem(IDC_SAVE_TO_TASK_NAME)->SetWindowText(name);
        Click(dlg.GetDlgItem(IDC_SAVE_TO_TASK_SAVE)->GetSafeHwnd());
    }
    CString LastBox() const
    {
        const auto boxes = ui.MessageBoxes();
        return boxes.empty() ? CString() : boxes.back().text;
    }

    CProbeLiveView view;
    kavo::CRecordingResponder ui;
    // Holds a reference to ui, so ui must be declared before it. Members are destroyed in reverse
    // order, which takes the dialog down first, then the hook, then the recorder.
    kavo::CScopedUiResponder scoped{ui};
    CSaveToTaskDlg dlg;
};

using ProbeSaveToTask = ProbeSaveToTaskFixture;

TEST_F(ProbeSaveToTask, ProposesTheFirstFreeNumber)
{
    app.plans.AddTask("NewTask1", 1);
    app.plans.AddTask("NewTask2", 1);
    Open();
    ASSERT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(Text(dlg.GetDlgItem(IDC_SAVE_TO_TASK_NAME)->GetSafeHwnd()), L"NewTask3");
}

TEST_F(ProbeSaveToTask, RefusalsKeepTheDialogOpen)
{
    Open();
    // The last two cases differ in why they are too long: 64 letters are 64 bytes, while 40
    // Chinese characters are only 40 characters but 120 bytes in UTF-8.
    const std::pair<CString, const wchar_t*> cases[] = {
        {L"a\"b", L"Task name can't use maohao!"},
        {L"  ", L"You must input task name!"},
        {CString(std::wstring(64, L'n').c_str()), L"The task name is too long!"},
        {CString(std::wstring(40, L'\x4e2d').c_str()), L"The task name is too long!"},
    };
    for (const auto& [name, text] : cases) {
        SaveAs(name);
        EXPECT_EQ(LastBox(), CString(text)) << kavo::test::Utf8(name);
        EXPECT_EQ(ui.MessageBoxes().back().caption, L"System Prompt");
        EXPECT_TRUE(dlg.IsWindowVisible());
    }
    EXPECT_EQ(app.plans.GetTaskCount(), 0);
    // The refusals above already left boxes, so the count is remembered to show that a name of 63
    // bytes, the longest accepted, adds none.
    const size_t boxes = ui.MessageBoxes().size();
    SaveAs(CString(std::wstring(63, L'n').c_str()));
    EXPECT_EQ(ui.MessageBoxes().size(), boxes) << kavo::test::Utf8(LastBox());
    EXPECT_NE(OnDisk().FindTask(std::string(63, 'n').c_str()), nullptr);
}

TEST_F(ProbeSaveToTask, NameLengthIsCountedInAnsiBytes)
{
    ASSERT_TRUE(SetAnsiCodePage("GBK"));
    Open();
    SaveAs(CString(std::wstring(31, L'\x4e2d').c_str()));
    EXPECT_TRUE(ui.MessageBoxes().empty()) << "62 bytes in GBK: " << kavo::test::Utf8(LastBox());
    EXPECT_EQ(app.plans.GetTaskCount(), 1);
    Open();
    // At two bytes each in GBK, 32 characters make 64 bytes and exceed the limit of 63 by one.
    SaveAs(CString(std::wstring(32, L'\x4e2d').c_str()));
    EXPECT_EQ(LastBox(), L"The task name is too long!");
}

TEST_F(ProbeSaveToTask, NineWindowsEachWithWhatPlaysAndTheLogRecordBytes)
{
    view.count = 9;
    // Windows 0 and 8 play something and the seven between play nothing, yet each of the nine must
    // still get a window record.
    module.windows[1000] = {Playing("3001", 0, 0), Playing("3001", 1, 1)};
    module.windows[1008] = {Playing("5001", 0, 0)};
    Open();
    // Blanks are trimmed on the left only, so the task is stored and looked up with its trailing
    // blank.
    SaveAs(L"  Nine ");
    EXPECT_FALSE(dlg.IsWindowVisible());
    CSchemeTask* task = OnDisk().FindTask("Nine ");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->windows, 9);
    for (int w = 0; w < 9; ++w)
        ASSERT_NE(task->m_Windows[w], nullptr) << w;
    XMLChannel* c = task->m_Windows[0]->GetFirstChannel();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->id, 100);
    EXPECT_EQ(c->subStream, 1) << "stream flag 0 gives subStream 1";
    EXPECT_EQ(c->timeSpan, 20);
    EXPECT_EQ(app.plans.FindTask("Nine ")->m_Windows[0]->GetFirstChannel()->presetPos, -1) << "no preset";
    EXPECT_EQ(c->devType, 3);
    c = task->m_Windows[0]->GetNextChannel();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->id, 101);
    EXPECT_EQ(c->subStream, 0);
    c = task->m_Windows[8]->GetFirstChannel();
    ASSERT_NE(c, nullptr);
    // This device is stored under its own id with devType 2, whereas the streams of 3001 above
    // became channel ids 100 and 101 with devType 3.
    EXPECT_EQ(c->id, 5001);
    EXPECT_EQ(c->devType, 2);
    EXPECT_EQ(task->m_Windows[4]->GetChannelCount(), 0);

    const auto requests = Requests(1010);
    ASSERT_EQ(requests.size(), 1u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&requests[0]);
    const std::string line = "New task:Nine ";
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 48), "Nine ");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 304), "Nine ");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 1072), line.c_str());
    // The three loops check that the space around the strings is zero. The name takes 5 bytes, so
    // the second loop starts at 53; the log line takes 14, so the third starts at 1086.
    for (size_t i = 4; i < 48; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    for (size_t i = 48 + 5; i < 304; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    for (size_t i = 1072 + line.size(); i < 1840; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
}

TEST_F(ProbeSaveToTask, HundredWindowLayoutGivesNoWindowRecords)
{
    // A task has room for 64 window records. A larger count is kept as a number, but no record is
    // created for it.
    view.count = 100;
    Open();
    SaveAs(L"Wall");
    CSchemeTask* task = app.plans.FindTask("Wall");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->windows, 100);
    EXPECT_EQ(task->m_Windows[0], nullptr);
}

TEST_F(ProbeSaveToTask, RunningTaskWindowWithoutItsWindowAddsNothing)
{
    CSchemeTask* tour = app.plans.AddTask("Tour", 4);
    tour->SetWindowCount(2);
    tour->m_Windows[1]->AddChannel(100, 0, 15, 3, 3);
    view.running = tour;
    view.count = 2;
    // Live window 0 points at task window 3, but the tour has records for 0 and 1 only. The stream
    // playing in that pane is not used instead, so the window stays empty. Live window 1 finds its
    // record and copies the channel with its dwell and preset.
    view.taskWindows[0] = 3;
    view.taskWindows[1] = 1;
    module.windows[1000] = {Playing("4001", 0, 0)};
    Open();
    SaveAs(L"Copy");
    CSchemeTask* task = app.plans.FindTask("Copy");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->m_Windows[0]->GetChannelCount(), 0) << "window 3 of the running task does not exist";
    ASSERT_EQ(task->m_Windows[1]->GetChannelCount(), 1);
    EXPECT_EQ(task->m_Windows[1]->GetFirstChannel()->timeSpan, 15);
    EXPECT_EQ(task->m_Windows[1]->GetFirstChannel()->presetPos, 3);
}

} // namespace
} // namespace tasktest
