// The question the task and plan editors ask when they close while editing,
// through the real editors and the real message box: its buttons say what
// they do in both shipped languages (Yes saves and exits, No exits without
// saving), and the answers, Esc and the close boxes keep their roads.

#include "schemes/tests/TaskTestWorld.h"

#include "core/language/InitLanguage.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ShownBox.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"
#include "schemes/PlanDlg.h"
#include "schemes/TaskDlg.h"
#include "testsupport/ShippedLanguage.h"

#include <filesystem>
#include <vector>

using namespace kavo::test;

namespace tasktest {
namespace {

enum class EEditor
{
    Task,
    Plan,
};

class EditorExitQuestion : public TaskWorldFixture, public ::testing::WithParamInterface<EEditor>
{
protected:
    void SetUp() override
    {
        TaskWorldFixture::SetUp();
        if (GetParam() == EEditor::Task) {
            ASSERT_TRUE(m_task.Create(CTaskDlg::IDD, nullptr));
            m_dlg = &m_task;
        } else {
            ASSERT_TRUE(m_plan.Create(CPlanDlg::IDD, nullptr));
            m_dlg = &m_plan;
        }
    }

    void TearDown() override
    {
        m_dlg->DestroyWindow();
        CInitLanguage::DeleteInstance();
        TaskWorldFixture::TearDown();
    }

    bool IsTask() const { return GetParam() == EEditor::Task; }
    void Press(int id) { Click(m_dlg->GetDlgItem(id)->GetSafeHwnd()); }
    int ExitButton() const { return IsTask() ? IDC_TASK_EXIT : IDC_PLAN_EXIT; }
    int NameEdit() const { return IsTask() ? IDC_TASK_NAME_EDIT : IDC_PLAN_NAME_EDIT; }
    bool Editing() const { return (IsTask() ? m_task.m_nEditMode : m_plan.m_nEditMode) != 0; }
    bool Shown() const { return m_dlg->IsWindowVisible() != FALSE; }

    // Opens the editor as the bottom bar does and begins a new task or plan
    // under the name it proposes.
    void BeginNew()
    {
        m_dlg->ShowWindow(SW_SHOW);
        if (IsTask()) {
            m_task.ResetView();
            Press(IDC_TASK_NEW);
        } else {
            m_plan.RefreshPlans();
            Press(IDC_PLAN_NEW);
        }
        ASSERT_TRUE(Editing());
    }

    // Whether the new task or plan reached the plan file.
    bool Saved()
    {
        if (!std::filesystem::exists(app.path))
            return false;
        CMonitorScheme& disk = OnDisk();
        return (IsTask() ? disk.GetTaskCount() : disk.GetPlanCount()) == 1;
    }

    CTaskDlg m_task;
    CPlanDlg m_plan;
    CDialog* m_dlg = nullptr;
};

// No closes the editor and drops the edit: an operator must not read it as
// "do not exit", so each button names what it does.
TEST_P(EditorExitQuestion, ItsButtonsSayWhatTheyDoInBothLanguages)
{
    const struct
    {
        int code;
        const wchar_t* question;
        std::vector<CString> buttons; // in their order on the screen
    } languages[] = {
        {2, L"The changes in this window are not saved. Exit the window?",
         {L"Save and exit (&Y)", L"Exit without saving (&N)"}},
        {1, L"本窗口的修改尚未保存，确定要退出窗口吗？", {L"保存并退出(&Y)", L"不保存退出(&N)"}},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.code == 2 ? "English" : "Chinese");
        UseShippedLanguage(language.code);
        {
            kavo::CRecordingResponder ui;
            kavo::CScopedUiResponder scoped{ui};
            ASSERT_NO_FATAL_FAILURE(BeginNew());
            ui.QueueMessageBoxAnswer(IDNO);
            Press(ExitButton());
            ASSERT_EQ(ui.MessageBoxes().size(), 1u);
            const kavo::CMessageBoxRequest asked = ui.MessageBoxes()[0];
            EXPECT_EQ(asked.text, language.question);
            EXPECT_EQ(asked.type & MB_TYPEMASK, UINT(MB_YESNO)) << "the answers stay Yes and No";
        }
        ASSERT_NO_FATAL_FAILURE(BeginNew());
        EXPECT_EQ(ButtonsOfShownBox([&] { Press(ExitButton()); }), language.buttons);
        CInitLanguage::DeleteInstance();
    }
}

TEST_P(EditorExitQuestion, YesSavesNoDropsAndEscOrTheCloseBoxesKeepTheirRoads)
{
    kavo::CRecordingResponder ui;
    ASSERT_NO_FATAL_FAILURE(BeginNew());
    {
        kavo::CScopedUiResponder scoped{ui};
        PressKey(m_dlg->GetDlgItem(NameEdit())->GetSafeHwnd(), VK_ESCAPE);
        PumpEvents();
    }
    EXPECT_TRUE(ui.MessageBoxes().empty()) << "the editor's Esc asks nothing";
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(Editing());

    // Esc and the question's close box leave it up; No exits without saving.
    EXPECT_EQ(ActOnShownBox([&] { Press(ExitButton()); }, {EBoxAct::Escape, EBoxAct::CloseBox, EBoxAct::No}),
              (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Editing());
    EXPECT_FALSE(Saved());

    // The editor's close box asks the same; Yes saves and exits.
    ASSERT_NO_FATAL_FAILURE(BeginNew());
    EXPECT_EQ(ActOnShownBox([&] { m_dlg->SendMessage(WM_SYSCOMMAND, SC_CLOSE); }, {EBoxAct::Yes}),
              std::vector<bool>{false});
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Editing());
    EXPECT_TRUE(Saved());
}

// Every other question of the program answers the Y and N keys; so does
// this one, in both languages, though its buttons say what they do.
TEST_P(EditorExitQuestion, TheYAndNKeysAnswerItInBothLanguages)
{
    for (const int language : {2, 1}) {
        SCOPED_TRACE(language == 2 ? "English" : "Chinese");
        UseShippedLanguage(language);
        ASSERT_NO_FATAL_FAILURE(BeginNew());
        EXPECT_EQ(ActOnShownBox([&] { Press(ExitButton()); }, {EBoxAct::KeyN}), std::vector<bool>{false});
        EXPECT_FALSE(Shown());
        EXPECT_FALSE(Saved());

        ASSERT_NO_FATAL_FAILURE(BeginNew());
        EXPECT_EQ(ActOnShownBox([&] { Press(ExitButton()); }, {EBoxAct::KeyY}), std::vector<bool>{false});
        EXPECT_FALSE(Shown());
        EXPECT_TRUE(Saved());
        std::filesystem::remove(app.path);
        app.plans.ClearTasks();
        app.plans.ClearPlans();
        CInitLanguage::DeleteInstance();
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorExitQuestion, ::testing::Values(EEditor::Task, EEditor::Plan),
                         [](const ::testing::TestParamInfo<EEditor>& info) {
                             return info.param == EEditor::Task ? "TaskEditor" : "PlanEditor";
                         });

} // namespace
} // namespace tasktest
