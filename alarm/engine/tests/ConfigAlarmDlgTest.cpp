#include "alarm/engine/AlarmTaskEditRules.h"
#include "alarm/engine/ConfigAlarmDlg.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>

namespace {

// The editor alone, without a logged-in context: its modes and its close
// question.
class ConfigAlarmDlgTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dlg.Create(CConfigAlarmDlg::IDD, nullptr)); }

    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_scope{m_ui};
    CConfigAlarmDlg m_dlg;
};

TEST_F(ConfigAlarmDlgTest, NewThenSaveStoresTheTaskAndLeavesEditMode)
{
    m_dlg.PrepareToShow();
    m_dlg.OnNew();
    ASSERT_EQ(m_dlg.GetEditMode(), kEditNew);
    ASSERT_EQ(m_dlg.CurrentTaskId(), 0);
    EXPECT_EQ(m_dlg.Tasks().at(0).change, kChangeEditing);
    m_dlg.OnSave();
    EXPECT_EQ(m_dlg.GetEditMode(), kEditView);
    EXPECT_EQ(m_dlg.Tasks().at(0).change, kChangeStored);
    EXPECT_EQ(TaskName(m_dlg.Tasks().at(0)), L"Subzone1");
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
}

TEST_F(ConfigAlarmDlgTest, ClosingWithAnUnsavedTaskAsksAndNoDropsIt)
{
    m_dlg.PrepareToShow();
    m_dlg.OnNew();
    m_ui.QueueMessageBoxAnswer(IDNO);
    m_dlg.CloseEditor();
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"Do you save this alarmtask?"));
    EXPECT_TRUE(m_dlg.Tasks().empty());
    EXPECT_EQ(m_dlg.CurrentTaskId(), -1);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
}

TEST_F(ConfigAlarmDlgTest, CancelOfANewTaskRemovesIt)
{
    m_dlg.PrepareToShow();
    m_dlg.OnNew();
    m_dlg.OnCancelEdit();
    EXPECT_TRUE(m_dlg.Tasks().empty());
    EXPECT_EQ(m_dlg.GetEditMode(), kEditView);
}

} // namespace
