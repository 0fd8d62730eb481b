// The bar's runner and its task editor guarding each other on a small world:
// a task open for change or any task while a delete asks is not started, a
// running task is not changed, and a saved task reaches the bar's menu.

#include "liveview/tests/BottomToolTestWorld.h"

#include "platform/win/UiHook.h"
#include "res/resource.h"

#include <algorithm>
#include <functional>

namespace bartest {
namespace {

// Sends the bar's menu commands while its task editor is open and counts the open-task requests to
// see whether a start went through. CBoxWatcher runs a stored callback before a message box is
// answered, which lets a test act while the editor's question is still waiting. Refusals are
// recognised by the text of the recorded boxes.
class CBoxWatcher : public kavo::CRecordingResponder
{
public:
    std::function<void()> whileOpen;
    int ShowMessageBox(const kavo::CMessageBoxRequest& request) override
    {
        // The callback is taken out and cleared before it runs, because it can open a box itself
        // and come back through here. Left in place, it would call itself without end.
        auto check = std::move(whileOpen);
        whileOpen = nullptr;
        if (check)
            check();
        return CRecordingResponder::ShowMessageBox(request);
    }
};

class TaskEditorGuards : public BottomToolFixture
{
protected:
    void SetUp() override
    {
        BottomToolFixture::SetUp();
        // The order matters: the menu command is ID_MONITOR_FIRST_TASK plus the index, so Lobby is
        // 0 and Yard is 1.
        AddTask("Lobby", 1);
        AddTask("Yard", 1);
        MakeReady();
        Command(ID_MONITOR_TASK);
        ASSERT_TRUE(Editor().IsWindowVisible());
    }

    CTaskDlg& Editor() { return Bar().m_TaskDlg; }
    void Press(int id) { Editor().SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED)); }
    int Opens()
    {
        const auto codes = module.Codes();
        return static_cast<int>(std::count(codes.begin(), codes.end(), DORVAN_OPEN_TASK));
    }
    std::vector<CString> Boxes() const
    {
        std::vector<CString> texts;
        for (const auto& box : ui.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    CBoxWatcher ui;
    kavo::CScopedUiResponder scoped{ui};
};

TEST_F(TaskEditorGuards, ATaskOpenForChangeIsNotStarted)
{
    Press(IDC_TASK_MODIFY);
    EXPECT_EQ(Editor().m_strEditingTask, L"Lobby");
    Command(ID_MONITOR_FIRST_TASK);
    EXPECT_EQ(Boxes().back(), L"The Task can't running!");
    EXPECT_EQ(Opens(), 0);
    Command(ID_MONITOR_FIRST_TASK + 1);
    EXPECT_EQ(Opens(), 1) << "another task starts";
}

TEST_F(TaskEditorGuards, NoTaskStartsWhileTheDeleteQuestionIsOpen)
{
    ui.whileOpen = [this] { Command(ID_MONITOR_FIRST_TASK + 1); };
    ui.QueueMessageBoxAnswer(IDNO);
    Press(IDC_TASK_DELETE);
    // The refusal comes first although the question was asked earlier, because the question is
    // recorded only after the callback has returned.
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"The Task can't running!", L"Are you sure to delete this task?"}));
    EXPECT_EQ(Opens(), 0);
    // Answering No must lift the block, or no task could be started afterwards.
    EXPECT_EQ(Editor().m_bDeleting, 0);
    Command(ID_MONITOR_FIRST_TASK + 1);
    EXPECT_EQ(Opens(), 1);
}

TEST_F(TaskEditorGuards, TheRunningTaskIsNotChanged)
{
    Command(ID_MONITOR_FIRST_TASK);
    ASSERT_EQ(Editor().m_strRunningTask, L"Lobby");
    Press(IDC_TASK_DELETE);
    EXPECT_EQ(Boxes().back(), L"The Task can't config!");
    EXPECT_NE(app.plans.FindTask("Lobby"), nullptr);
}

TEST_F(TaskEditorGuards, ASavedTaskReachesTheBarsMenu)
{
    // Nothing is typed, so the task is saved under the name the editor proposes and joins the menu
    // after the existing two.
    Press(IDC_TASK_NEW);
    Press(IDC_TASK_SAVE);
    EXPECT_EQ(app.planSaves, 1);
    EXPECT_EQ(Bar().m_TaskNames, (std::vector<std::string>{"Lobby", "Yard", "NewTask1"}));
}

} // namespace
} // namespace bartest
