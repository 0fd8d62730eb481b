/*
 * Drives a CRelateAlarmDlg through its tree, list and buttons, and checks the rules it keeps, the
 * rows it draws and what reaches the engine. Each test begins with Open, which hands the engine a
 * relation list and has the dialog load its own working copy. Rules() shows that copy, while
 * GetRelationList shows what is stored, so a save test must read the second one. Message boxes are
 * answered and read back through m_ui, and log requests are read with Posted after Deliver.
 */
#include "alarm/engine/tests/AlarmEditorsFixture.h"

#include "alarm/engine/RelateAlarmDlg.h"
#include "platform/testing/WinTest.h"

#include <string>

namespace alarmeditortest {
namespace {

using namespace kavo::test;

// A cell's text: the item text, or the text shown beside a cell's button
// (the toolkit keeps it as the cell's caption, the button's own as its label).
std::string CellText(CProcessListCtrl& list, int row, int column)
{
    // The item text wins; the cell's controls are looked up only when it is empty.
    const CString text = list.GetItemText(row, column);
    if (text.GetLength() > 0) {
        std::string narrow;
        // The cast keeps one byte of each character, which is enough for the plain ASCII texts
        // compared here.
        for (int i = 0; i < text.GetLength(); ++i)
            narrow += static_cast<char>(text[i]);
        return narrow;
    }
    // A row without controls yields an empty string, so the comparison fails instead of a null
    // pointer being read.
    const tagCellControls* cells = list.FindCells(row);
    return cells ? std::string(cells->caption[column]) : std::string();
}

constexpr int kAddButton = 145;
constexpr int kDeleteButton = 1065;
constexpr int kSaveButton = 1063;
// Looked up inside the type chooser's window, unlike the three ids above, which belong to the rule
// dialog itself.
constexpr int kDisconnectBox = 1081;

// Fills only the fields that say which source and alarm a rule is about. Action bits and TV wall
// screens stay as tagAlarmRelate constructs them, so a test that needs them sets them itself.
tagAlarmRelate ProbeRule(int id, const char* device, int channel, int devtype, int alarmtype)
{
    tagAlarmRelate rule;
    rule.id = id;
    SetText(rule.devid, device);
    rule.chlindex = channel;
    rule.devtype = devtype;
    rule.alarmtype = alarmtype;
    return rule;
}

class ProbeRuleEditor : public AlarmEditorsFixture
{
protected:
    // Can be called again within one test: the window is created only once, but the rules are
    // reloaded each time. The engine must get its list before LoadRelations runs, or the dialog
    // would show the previous set. It returns void because ASSERT_TRUE needs that.
    void Open(const AlarmRelateList& rules = {})
    {
        m_engine->SetRelationList(rules);
        if (!m_dlg.GetSafeHwnd()) {
            ASSERT_TRUE(m_dlg.Create(CRelateAlarmDlg::IDD, nullptr));
            m_dlg.SendMessage(WM_USER + 305, 0, 0);
        }
        m_dlg.LoadRelations();
        m_dlg.PrepareToShow();
        m_dlg.ShowWindow(SW_SHOW);
    }

    HWND Item(int id) { return FindChildById(m_dlg.GetSafeHwnd(), id); }
    void Press(int id) { Click(Item(id)); }

    // Looks the node up on every call, so no tree handle is kept across a reload.
    HTREEITEM DeviceItem() { return m_dlg.Tree().FindItemById(2, "D1"); }
    // Searches direct children only and returns the first whose text matches exactly, or null when
    // there is none.
    HTREEITEM ChildNamed(HTREEITEM parent, const wchar_t* name)
    {
        for (HTREEITEM child = m_dlg.Tree().GetChildItem(parent); child;
             child = m_dlg.Tree().GetNextSiblingItem(child))
            if (m_dlg.Tree().GetItemText(child) == CString(name))
                return child;
        return nullptr;
    }

    CRelateAlarmDlg m_dlg;
};

// A device node has just one rule to offer, so Add creates it without the chooser: devtype 1,
// alarmtype 5, channel index 0.
TEST_F(ProbeRuleEditor, AddOnADvrCreatesOneDisconnectRuleAtOnceAndASecondAddNothing)
{
    Open();
    ASSERT_NE(DeviceItem(), nullptr);
    m_dlg.Tree().SelectItem(DeviceItem());
    Press(kAddButton);
    ASSERT_EQ(m_dlg.Rules().size(), 1u);
    const tagAlarmRelate& rule = m_dlg.Rules().begin()->second;
    EXPECT_EQ(std::string(rule.devid), "D1");
    EXPECT_EQ(rule.chlindex, 0);
    EXPECT_EQ(rule.devtype, 1);
    EXPECT_EQ(rule.alarmtype, 5);
    // The low four bits of nparam2 are the actions; a fresh rule has none of them set.
    EXPECT_EQ(rule.nparam2 & 0xF, 0);
    ASSERT_EQ(m_dlg.List().GetItemCount(), 1);
    EXPECT_EQ(m_dlg.List().GetItemText(0, 0), CString(L"Yard DVR"));
    EXPECT_EQ(m_dlg.List().GetItemText(0, 1), CString(L"Yard DVR"));
    EXPECT_EQ(m_dlg.List().GetItemText(0, 2), CString(L"Disconnect"));
    EXPECT_EQ(CellText(m_dlg.List(), 0, 7), "0");
    EXPECT_TRUE(m_dlg.IsModified());

    // The device is still selected, so the second press meets the rule that already exists and the
    // count stays at 1.
    Press(kAddButton);
    EXPECT_EQ(m_dlg.Rules().size(), 1u);
}

TEST_F(ProbeRuleEditor, AddWithoutATreeSelectionShowsClientMessage23)
{
    Open();
    // Clears the selection explicitly, so the test does not depend on what opening the dialog left
    // selected.
    m_dlg.Tree().SelectItem(nullptr);
    Press(kAddButton);
    auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"Please select device"));
}

TEST_F(ProbeRuleEditor, AddOnAChannelShowsTheChooserWithoutDisconnect)
{
    // Gate 2 is channel index 1. Its rule with alarmtype 3 makes box 1128 appear ticked and
    // disabled below, while 1077 stays free.
    Open({ProbeRule(1, "D1", 1, 3, 3)});
    HTREEITEM channel = ChildNamed(DeviceItem(), L"Gate 2");
    ASSERT_NE(channel, nullptr);
    m_dlg.Tree().SelectItem(channel);
    Press(kAddButton);
    CReSelectTypeDlg& chooser = m_dlg.TypeChooser();
    ASSERT_TRUE(chooser.IsWindowVisible());
    CRect rect;
    chooser.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 300);
    EXPECT_EQ(rect.Height(), 80);
    EXPECT_FALSE(IsVisible(FindChildById(chooser.GetSafeHwnd(), kDisconnectBox)));
    EXPECT_TRUE(IsChecked(FindChildById(chooser.GetSafeHwnd(), 1128)));
    EXPECT_FALSE(IsEnabled(FindChildById(chooser.GetSafeHwnd(), 1128)));
    EXPECT_TRUE(IsEnabled(FindChildById(chooser.GetSafeHwnd(), 1077)));

    // Box 1078 stands for alarmtype 1 and 1228 confirms the chooser.
    Click(FindChildById(chooser.GetSafeHwnd(), 1078));
    Click(FindChildById(chooser.GetSafeHwnd(), 1228));
    ASSERT_EQ(m_dlg.Rules().size(), 2u);
    // Rules() is ordered by id, so the last entry is the new rule as long as new ids lie above the
    // existing 1.
    const tagAlarmRelate& added = m_dlg.Rules().rbegin()->second;
    EXPECT_EQ(added.devtype, 3);
    EXPECT_EQ(added.chlindex, 1);
    EXPECT_EQ(added.alarmtype, 1);
    EXPECT_EQ(std::string(added.chlname), "Gate 2");
}

// Alarm types 3, 2 and 1 are all that a channel can be given, so with the three linked the chooser
// would have nothing left to offer.
TEST_F(ProbeRuleEditor, ChannelWithMotionCoverAndLossLinkedNeverOpensTheChooser)
{
    Open({ProbeRule(1, "D1", 1, 3, 3), ProbeRule(2, "D1", 1, 3, 2), ProbeRule(3, "D1", 1, 3, 1)});
    m_dlg.Tree().SelectItem(ChildNamed(DeviceItem(), L"Gate 2"));
    Press(kAddButton);
    EXPECT_FALSE(m_dlg.TypeChooser().IsWindowVisible());
    EXPECT_EQ(m_dlg.Rules().size(), 3u);
}

struct ProbeTypeTextCase
{
    int devtype;
    int alarmtype;
    const wchar_t* text;
};

// The fixture is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class ProbeRuleTypeText : public ProbeRuleEditor, public ::testing::WithParamInterface<ProbeTypeTextCase>
{
};

// The source kind is looked at before the alarm type. Alarmtype 3 reads Detect for devtype 3 but
// Disconnect for devtype 1, and alarmtype 1 reads Lose for devtype 3 but External for devtype 4.
TEST_P(ProbeRuleTypeText, Column2ShowsTheTextBySourceKindFirst)
{
    Open({ProbeRule(1, "D1", 0, GetParam().devtype, GetParam().alarmtype)});
    ASSERT_EQ(m_dlg.List().GetItemCount(), 1);
    EXPECT_EQ(m_dlg.List().GetItemText(0, 2), CString(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(ProbeRelateEditor, ProbeRuleTypeText,
                         ::testing::Values(ProbeTypeTextCase{1, 3, L"Disconnect"},
                                           ProbeTypeTextCase{3, 1, L"Lose"},
                                           ProbeTypeTextCase{3, 2, L"Cover"},
                                           ProbeTypeTextCase{3, 3, L"Detect"},
                                           ProbeTypeTextCase{2, 5, L"Disconnect"},
                                           ProbeTypeTextCase{4, 1, L"External"}));

TEST_F(ProbeRuleEditor, DuplicateRulesAreSavedOnceWithTheLowerIdAndBothStayListed)
{
    // The higher id comes first on purpose: keeping 4 then shows that the lower id wins, not the
    // first in the list.
    Open({ProbeRule(9, "D1", 1, 3, 3), ProbeRule(4, "D1", 1, 3, 3)});
    EXPECT_EQ(m_dlg.List().GetItemCount(), 2);
    Press(kSaveButton);
    AlarmRelateList stored;
    m_engine->GetRelationList(stored);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, 4);
    // Only the stored set is reduced to one rule; the dialog's own copy keeps both.
    EXPECT_EQ(m_dlg.Rules().size(), 2u);
    EXPECT_FALSE(IsEnabled(Item(kSaveButton)));
}

// Save is not skipped when nothing was edited. The request is read as raw bytes, which pins its
// layout too: the text lies at offset 1072 and the field at 48 stays empty.
TEST_F(ProbeRuleEditor, SavingAnUnchangedSetStillReplacesAndLogsModifyRelate)
{
    Open({ProbeRule(4, "D1", 1, 3, 3)});
    Press(kSaveButton);
    Deliver();
    const std::vector<tagLogicMsg> logs = Posted(1024);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&logs[0]) + 1072), "Modify relate");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&logs[0]) + 48), "");
}

TEST_F(ProbeRuleEditor, CheckCellsAreStoredIntoTheActionBitsOnSave)
{
    Open({ProbeRule(4, "D1", 1, 3, 3)});
    // The test sends no cell message of its own, so the ticks have to be picked up by the save.
    // Columns 3 and 6 together give 0x5, and the other two action bits stay 0.
    m_dlg.List().SetCellCheck(0, 3, TRUE);
    m_dlg.List().SetCellCheck(0, 6, TRUE);
    Press(kSaveButton);
    AlarmRelateList stored;
    m_engine->GetRelationList(stored);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].nparam2 & 0xF, 0x1 | 0x4);
}

TEST_F(ProbeRuleEditor, DeletingEveryRowThenSavingStoresAnEmptySet)
{
    Open({ProbeRule(4, "D1", 1, 3, 3), ProbeRule(5, "D1", 0, 3, 3)});
    // Selects all rows first, so a single press has to delete several at once.
    for (int row = 0; row < m_dlg.List().GetItemCount(); ++row)
        m_dlg.List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    Press(kDeleteButton);
    EXPECT_EQ(m_dlg.List().GetItemCount(), 0);
    EXPECT_TRUE(m_dlg.Rules().empty());
    // An empty set has to replace the stored one; the two old rules must not survive in the
    // engine.
    Press(kSaveButton);
    AlarmRelateList stored;
    m_engine->GetRelationList(stored);
    EXPECT_TRUE(stored.empty());
}

TEST_F(ProbeRuleEditor, UncheckingTvWallEmptiesTheRulesScreens)
{
    tagAlarmRelate rule = ProbeRule(4, "D1", 1, 3, 3);
    // The rule starts with its action bit and one screen, so there is something to empty.
    rule.nparam2 = 0x8;
    rule.tvwall.push_back(tagRelateTvWall{1, 0, 0});
    Open({rule});
    m_dlg.List().SetCellCheck(0, 4, FALSE);
    // Row goes in the low word and column in the high word, so MAKEWPARAM(0, 4) names the cell
    // just unchecked. The check is changed first, as the message reports a change already made.
    m_dlg.SendMessage(WM_USER + 308, MAKEWPARAM(0, 4), 0);
    EXPECT_TRUE(m_dlg.Rules().at(4).tvwall.empty());
    EXPECT_TRUE(m_dlg.IsModified());
}

TEST_F(ProbeRuleEditor, ClosingModifiedAsksAndAnsweringNoAsksAgainNextTime)
{
    Open();
    m_dlg.Tree().SelectItem(DeviceItem());
    Press(kAddButton);
    // The answer must be queued before CloseEditor raises the box that consumes it.
    m_ui.QueueMessageBoxAnswer(IDNO);
    m_dlg.CloseEditor();
    auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"Do you save the contents?"));
    EXPECT_EQ(boxes[0].caption, CString(L"System Prompt"));
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    // Answering No hides the dialog and drops the unsaved rule.
    EXPECT_TRUE(m_dlg.Rules().empty());

    // Nothing is edited after this reopening, yet closing asks again, because answering No leaves
    // the dialog marked as modified. Boxes accumulate, so a count of 2 means one new box.
    Open();
    m_ui.QueueMessageBoxAnswer(IDNO);
    m_dlg.CloseEditor();
    EXPECT_EQ(m_ui.MessageBoxes().size(), 2u);
}

// A standard dialog turns Escape into cancel and Enter into OK; with the list as target, neither
// may happen here.
TEST_F(ProbeRuleEditor, EscapeAndEnterNeitherCloseNorConfirm)
{
    Open({ProbeRule(4, "D1", 1, 3, 3)});
    PressKey(m_dlg.List().GetSafeHwnd(), VK_ESCAPE);
    PressKey(m_dlg.List().GetSafeHwnd(), VK_RETURN);
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
}

TEST_F(ProbeRuleEditor, AlarmCentreOpeningOnACoverAlarmCreatesTheCoverRule)
{
    Open();
    // The last argument is not a rule's alarmtype but is translated to one: for devtype 3, kind 4
    // becomes alarmtype 2.
    m_dlg.EditRelationFor("D1", 1, 3, 4);
    ASSERT_EQ(m_dlg.Rules().size(), 1u);
    EXPECT_EQ(m_dlg.Rules().begin()->second.alarmtype, 2);
    EXPECT_EQ(m_dlg.Rules().begin()->second.devtype, 3);
}

TEST_F(ProbeRuleEditor, AlarmCentreOpeningOnAChannelWithAnotherKindCreatesNothing)
{
    Open();
    // Kind 7 has no counterpart among a channel's alarm types, so no rule is made.
    m_dlg.EditRelationFor("D1", 1, 3, 7);
    EXPECT_TRUE(m_dlg.Rules().empty());
}

TEST_F(ProbeRuleEditor, AlarmCentreOpeningOnAnExistingRuleSelectsItsRowOnly)
{
    Open({ProbeRule(4, "D1", 0, 3, 3), ProbeRule(5, "D1", 1, 3, 1)});
    // Kind 1 on a channel matches alarmtype 1, which is rule 5 in row 1. Nothing is added, and row
    // 0 must stay unselected.
    m_dlg.EditRelationFor("D1", 1, 3, 1);
    EXPECT_EQ(m_dlg.Rules().size(), 2u);
    EXPECT_EQ(m_dlg.List().GetItemState(0, LVIS_SELECTED), 0u);
    EXPECT_EQ(m_dlg.List().GetItemState(1, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
}

TEST_F(ProbeRuleEditor, TreeClickOnAChannelSelectsExactlyTheRulesOfThatChannel)
{
    Open({ProbeRule(1, "D1", 0, 1, 5), ProbeRule(2, "D1", 1, 3, 3), ProbeRule(3, "D1", 1, 3, 1),
          ProbeRule(4, "D1", 0, 3, 3)});
    ASSERT_EQ(m_dlg.List().GetItemCount(), 4);
    HTREEITEM channel = ChildNamed(DeviceItem(), L"Gate 2");
    ASSERT_NE(channel, nullptr);
    m_dlg.SelectRulesOfItem(channel);
    std::vector<int> selected;
    for (int row = 0; row < m_dlg.List().GetItemCount(); ++row)
        if (m_dlg.List().GetItemState(row, LVIS_SELECTED))
            selected.push_back(static_cast<int>(m_dlg.List().GetItemData(row)));
    // Item data holds the rule id, so ids are compared, not row numbers. Rule 4 is left out
    // because its channel index is 0.
    EXPECT_EQ(selected, (std::vector<int>{2, 3}));

    // Rule 4 also has channel index 0, but its devtype 3 ties it to a channel, so only rule 1
    // matches. The earlier selection of 2 and 3 must be gone as well.
    m_dlg.SelectRulesOfItem(DeviceItem());
    selected.clear();
    for (int row = 0; row < m_dlg.List().GetItemCount(); ++row)
        if (m_dlg.List().GetItemState(row, LVIS_SELECTED))
            selected.push_back(static_cast<int>(m_dlg.List().GetItemData(row)));
    EXPECT_EQ(selected, std::vector<int>{1}) << "a device node selects its devtype 1 or 2 rules with chlindex 0";
}

}  // namespace
}  // namespace alarmeditortest
