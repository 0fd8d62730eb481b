/*
 * Drives the list of iDms alarm kinds as a user would, from a source's row in the alarm editor and
 * from a channel of the relation editor. The tests put tasks or rules into the engine first, then
 * create and show the editor, and finally send clicks and window messages by control id. What the
 * chooser hands back is read from the editor's own tasks or rules, not from the engine, because no
 * test here saves. Opening the chooser from a task row needs edit mode first; the last test leaves
 * that step out.
 */
#include "alarm/engine/tests/AlarmEditorsFixture.h"

#include "alarm/engine/ConfigAlarmDlg.h"
#include "alarm/engine/RelateAlarmDlg.h"
#include "platform/testing/WinTest.h"

#include <algorithm>
#include <string>

namespace alarmeditortest {
namespace {

using namespace kavo::test;

class ProbeIdmsChooser : public AlarmEditorsFixture
{
protected:
    void SetUp() override
    {
        // Set before the base set-up runs, so the flag is already on while the fixture does its
        // own work.
        m_app.idms = true;
        AlarmEditorsFixture::SetUp();
    }
};

TEST_F(ProbeIdmsChooser, TaskSourceChoiceShowsTheTwentyFiveKindsAndHandsBackTwentyFiveBytes)
{
    tagAlarmTask task;
    task.id = 0;
    SetName(task.name, L"Bank");
    task.change = 1;
    tagAlarmParam source;
    source.id = 1;
    SetText(source.devid, "B1");
    source.chlindex = 0;
    source.devtype = 7;
    source.alarmtype = 0x10000;
    source.valid = 0x10000;
    // One kind is chosen before the chooser opens. With rows 3 and 24 ticked later the row's
    // button must read 3, so the stored choice is kept and counted.
    source.idmsalarm[0] = 1;
    task.channels.push_back(source);
    AlarmTaskMap tasks;
    tasks[0] = task;
    m_engine->SetTaskList(tasks);

    CConfigAlarmDlg editor;
    ASSERT_TRUE(editor.Create(CConfigAlarmDlg::IDD, nullptr));
    editor.PrepareToShow();
    editor.ShowWindow(SW_SHOW);
    Click(FindChildById(editor.GetSafeHwnd(), 1034));
    ASSERT_EQ(editor.GetEditMode(), 2);
    // Low word 0 and high word 6 name the row and the column: the same pair is read back below as
    // FindCells(0) and label[6].
    editor.SendMessage(WM_USER + 309, MAKEWPARAM(0, 6), 0);

    CConfigiDmsDlg& chooser = editor.IDmsChooser();
    ASSERT_TRUE(chooser.GetSafeHwnd());
    ASSERT_TRUE(chooser.IsWindowVisible());
    CRect rect;
    chooser.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 251);
    EXPECT_EQ(rect.Height(), 223);
    ASSERT_EQ(chooser.List().GetItemCount(), 25);
    EXPECT_EQ(chooser.List().GetItemText(0, 0), CString(L"PasteAlarm"));
    EXPECT_EQ(chooser.List().GetItemText(12, 0), CString(L"LingeringAlarm"));
    EXPECT_EQ(chooser.List().GetItemText(24, 0), CString(L"PlateKnownAlarm"));
    const tagCheckItem* first = chooser.List().FindCheck(0);
    ASSERT_NE(first, nullptr);

    // Row number and byte index are the same here, since this list has no "Disconnect" row. Row 24
    // is the last of the 25 and checks the upper edge.
    chooser.List().SetCellCheck(3, 1, TRUE);
    chooser.List().SetCellCheck(24, 1, TRUE);
    Click(FindChildById(chooser.GetSafeHwnd(), 145));
    EXPECT_FALSE(chooser.IsWindowVisible());
    const tagAlarmParam& stored = editor.Tasks().at(0).channels.at(0);
    EXPECT_EQ(stored.idmsalarm[0], 1);
    EXPECT_EQ(stored.idmsalarm[3], 1);
    EXPECT_EQ(stored.idmsalarm[24], 1);
    // FromHandlePermanent returns the object already attached to the window. FromHandle could hand
    // out a temporary wrapper, on which the cast to CProcessListCtrl would give null.
    auto* list = dynamic_cast<CProcessListCtrl*>(CWnd::FromHandlePermanent(FindChildById(editor.GetSafeHwnd(), 1015)));
    ASSERT_NE(list, nullptr);
    const tagCellControls* cells = list->FindCells(0);
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(std::string(cells->label[6]), "3") << "the row's button shows the number of chosen kinds";
}

TEST_F(ProbeIdmsChooser, RelationChoiceHasDisconnectFirstLocksChosenKindsAndMakesRulesOfTheirTypes)
{
    tagAlarmRelate existing;
    existing.id = 1;
    SetText(existing.devid, "B1");
    // The rule sits on channel index 1 and the test picks the tree node "ATM 2" for it, so the
    // visible number is one higher than the index.
    existing.chlindex = 1;
    existing.devtype = 8;
    existing.alarmtype = 9;
    m_engine->SetRelationList({existing});

    CRelateAlarmDlg editor;
    ASSERT_TRUE(editor.Create(CRelateAlarmDlg::IDD, nullptr));
    editor.SendMessage(WM_USER + 305, 0, 0);
    editor.LoadRelations();
    editor.PrepareToShow();
    editor.ShowWindow(SW_SHOW);
    HTREEITEM unit = editor.Tree().FindItemById(8, "B1");
    ASSERT_NE(unit, nullptr);
    HTREEITEM channel = nullptr;
    for (HTREEITEM child = editor.Tree().GetChildItem(unit); child; child = editor.Tree().GetNextSiblingItem(child))
        if (editor.Tree().GetItemText(child) == CString(L"ATM 2"))
            channel = child;
    ASSERT_NE(channel, nullptr);
    editor.Tree().SelectItem(channel);
    Click(FindChildById(editor.GetSafeHwnd(), 145));

    CConfigiDmsDlg& chooser = editor.IdmsChooser();
    ASSERT_TRUE(chooser.GetSafeHwnd());
    ASSERT_TRUE(chooser.IsWindowVisible());
    ASSERT_EQ(chooser.List().GetItemCount(), 26);
    EXPECT_EQ(chooser.List().GetItemText(0, 0), CString(L"Disconnect"));
    EXPECT_EQ(chooser.List().GetItemText(1, 0), CString(L"PasteAlarm"));
    const tagCheckItem* chosen = chooser.List().FindCheck(3);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chooser.ReadChoice().size(), 26u);
    // The step from row to type is not uniform: row 0 stands for type 5, but rows 2 and 3 stand
    // for 8 and 9. Inserting "Disconnect" at the top also moves "PasteAlarm" from row 0 to row 1.
    EXPECT_EQ(chooser.ReadChoice()[3], 1) << "alarm type 9 is row 3";

    chooser.List().SetCellCheck(0, 1, TRUE);
    chooser.List().SetCellCheck(2, 1, TRUE);
    Click(FindChildById(chooser.GetSafeHwnd(), 145));
    std::vector<int> types;
    for (const auto& [id, rule] : editor.Rules())
        types.push_back(rule.alarmtype);
    EXPECT_EQ(std::count(types.begin(), types.end(), 5), 1) << "row 0 gives alarm type 5";
    EXPECT_EQ(std::count(types.begin(), types.end(), 8), 1) << "row 2 gives alarm type 8";
    // At least one, not exactly one: the point is that the rule of type 9 is still there after the
    // new ones are made.
    EXPECT_GE(std::count(types.begin(), types.end(), 9), 1);
}

TEST_F(ProbeIdmsChooser, CancelHandsNothingBackToTheTaskSource)
{
    tagAlarmTask task;
    task.id = 0;
    SetName(task.name, L"Bank");
    task.change = 1;
    tagAlarmParam source;
    source.id = 1;
    SetText(source.devid, "B1");
    source.devtype = 7;
    source.alarmtype = 0x10000;
    source.valid = 0x10000;
    task.channels.push_back(source);
    AlarmTaskMap tasks;
    tasks[0] = task;
    m_engine->SetTaskList(tasks);

    CConfigAlarmDlg editor;
    ASSERT_TRUE(editor.Create(CConfigAlarmDlg::IDD, nullptr));
    editor.PrepareToShow();
    editor.ShowWindow(SW_SHOW);
    Click(FindChildById(editor.GetSafeHwnd(), 1034));
    editor.SendMessage(WM_USER + 309, MAKEWPARAM(0, 6), 0);
    CConfigiDmsDlg& chooser = editor.IDmsChooser();
    ASSERT_TRUE(chooser.GetSafeHwnd());
    chooser.List().SetCellCheck(5, 1, TRUE);
    // Button 146 leaves without handing back, where 145 accepts. Byte 5 started at 0, so a 1 here
    // would mean that the tick on row 5 had leaked into the task.
    Click(FindChildById(chooser.GetSafeHwnd(), 146));
    EXPECT_FALSE(chooser.IsWindowVisible());
    EXPECT_EQ(editor.Tasks().at(0).channels.at(0).idmsalarm[5], 0);
}

TEST_F(ProbeIdmsChooser, RowButtonDoesNothingInViewMode)
{
    tagAlarmTask task;
    task.id = 0;
    SetName(task.name, L"Bank");
    task.change = 1;
    tagAlarmParam source;
    source.id = 1;
    SetText(source.devid, "B1");
    source.devtype = 7;
    task.channels.push_back(source);
    AlarmTaskMap tasks;
    tasks[0] = task;
    m_engine->SetTaskList(tasks);

    CConfigAlarmDlg editor;
    ASSERT_TRUE(editor.Create(CConfigAlarmDlg::IDD, nullptr));
    editor.PrepareToShow();
    editor.ShowWindow(SW_SHOW);
    editor.SendMessage(WM_USER + 309, MAKEWPARAM(0, 6), 0);
    // A chooser that was never created passes as well as a hidden one; testing the handle first
    // keeps IsWindowVisible from being called without a window.
    EXPECT_FALSE(editor.IDmsChooser().GetSafeHwnd() && editor.IDmsChooser().IsWindowVisible());
}

}  // namespace
}  // namespace alarmeditortest
