/*
 * Drives the linkage rule editor and its pages through real window messages and checks what lands
 * in the rules, the list cells, the message boxes and the engine. A test gets its rules either by
 * Add on a tree item, or by giving the engine a list and calling PrepareToShow, which loads it
 * into an editor without unsaved changes. Add, ticks and pages change only the editor's own copy;
 * the engine's list changes on saving. The engine has no running worker here, so its file and its
 * report appear only after RunEngine, and the report reaches the editor when the message window's
 * queue is drained. Answers to questions are queued before the press, because the box is asked
 * while the press is still being handled. The last two tests need no context and drive the alarm
 * output dialog alone.
 */
#include "alarm/centre/AlarmDlg.h"
#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/AlarmOutConfigRules.h"
#include "alarm/engine/AlarmOutDlg.h"
#include "alarm/engine/RelateAlarmDlg.h"
#include "alarm/engine/tests/AlarmContextSteps.h"
#include "alarm/engine/tests/RelateAlarmDlgFixture.h"
#include "alarm/engine/tests/AlarmTestFixture.h"
#include "core/context/CommonData.h"
#include "core/context/OpenQuestionBoxes.h"
#include "core/context/OrgFlags.h"
#include "core/events/EventRouting.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/testing/ShownBox.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "platform/testing/Pump.h"
#include "platform/win/Cursor.h"
#include "platform/win/Dc.h"
#include "platform/win/WinGdi.h"
#include "platform/testing/WinTest.h"
#include "toolkit/ColumnFit.h"
#include "toolkit/ProcessListLayout.h"
#include "res/resource.h"
#include "testsupport/ShippedLanguage.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Reads the text that starts at a byte offset of a posted record. The offset must not exceed the
// record's size, since the subtraction below is unsigned and would wrap to a huge length.
std::string Field(const tagLogicMsg& record, std::size_t offset)
{
    const char* bytes = reinterpret_cast<const char*>(&record) + offset;
    // The length is capped at the bytes left in the record, so a text that fills it to the end
    // without a terminating zero is still read within bounds.
    return std::string(bytes, strnlen(bytes, sizeof(tagLogicMsg) - offset));
}

using namespace relateeditortest;

// Adds nothing to the fixture; it gives these tests their own suite name with the standard world
// and set-up.
class RelateAlarmDlgTest : public RelateAlarmDlgFixture
{
};

TEST_F(RelateAlarmDlgTest, AddOnACameraChannelMakesTheChosenRuleWithItsCheckCells)
{
    // Channel numbers count from 0, so number 2 is the recorder's third channel, "Gate 3".
    AddOn(ItemOf(FL_NODE_DEVICE, "D1", 2));
    CReSelectTypeDlg& chooser = m_dlg.TypeChooser();
    ASSERT_TRUE(chooser.IsWindowVisible());
    // Disconnection belongs to the recorder itself, which gets that rule without the chooser, so a
    // channel is not offered it.
    EXPECT_FALSE(chooser.GetDlgItem(IDC_RETYPE_DISCONNECT)->IsWindowVisible());
    chooser.CheckDlgButton(IDC_RETYPE_LOSE, BST_CHECKED);
    Press(chooser, IDC_RETYPE_OK);
    EXPECT_FALSE(chooser.IsWindowVisible());

    const tagAlarmRelate& rule = OnlyRule();
    EXPECT_STREQ(rule.devid, "D1");
    EXPECT_EQ(rule.chlindex, 2);
    EXPECT_EQ(rule.devtype, kRelateChannel);
    EXPECT_EQ(rule.alarmtype, kRelateLoss);
    EXPECT_STREQ(rule.devname, "Yard DVR");
    EXPECT_STREQ(rule.chlname, "Gate 3");
    EXPECT_EQ(rule.nparam2, 0);
    EXPECT_TRUE(m_dlg.IsModified());

    CProcessListCtrl& list = m_dlg.List();
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 0), CString(L"Yard DVR"));
    EXPECT_EQ(list.GetItemText(0, 1), CString(L"Gate 3"));
    EXPECT_EQ(list.GetItemText(0, 2), CString(L"Lose"));
    // The row carries its rule's id as item data. The fixture's SelectedRuleIds relies on this to
    // turn selected rows back into rules.
    EXPECT_EQ(static_cast<int>(list.GetItemData(0)), rule.id);
    const tagCheckItem* checks = list.FindCheck(0);
    ASSERT_NE(checks, nullptr);
    // Bit n of the masks stands for column n: 0x78 is 0x08 + 0x10 + 0x20 + 0x40, so columns 3 to 6
    // have a box. All four are enabled and none is ticked on a new rule.
    EXPECT_EQ(checks->boxMask, 0x78u);
    EXPECT_EQ(checks->enabledMask, 0x78u);
    EXPECT_EQ(checks->checkedMask, 0u);
    const tagCellControls* cells = list.FindCells(0);
    ASSERT_NE(cells, nullptr);
    // Columns 7 and 8 hold buttons instead of boxes. The caption beside the first one counts the
    // rule's linked channels, 0 for a new rule.
    EXPECT_STREQ(cells->caption[7], "0");
    EXPECT_STREQ(cells->label[7], "Config");
    EXPECT_STREQ(cells->label[8], "Output");

    // Every type of the channel taken, Add offers nothing.
    AddOn(ItemOf(FL_NODE_DEVICE, "D1", 2));
    chooser.CheckDlgButton(IDC_RETYPE_DETECT, BST_CHECKED);
    chooser.CheckDlgButton(IDC_RETYPE_COVER, BST_CHECKED);
    Press(chooser, IDC_RETYPE_OK);
    // One rule from the first round plus the two types ticked now; the type already taken is not
    // made a second time.
    EXPECT_EQ(m_dlg.Rules().size(), 3u);
    // Hidden by hand, so that a chooser found visible below could only have been shown by the
    // third Add.
    chooser.ShowWindow(SW_HIDE);
    AddOn(ItemOf(FL_NODE_DEVICE, "D1", 2));
    EXPECT_FALSE(chooser.IsWindowVisible());
}

TEST_F(RelateAlarmDlgTest, TheChoosersButtonsCloseItAndOnlyTickedFreeTypesBecomeRules)
{
    CReSelectTypeDlg& chooser = m_dlg.TypeChooser();
    // The click is sent, not posted, so the handler has finished when the lambda returns. A failed
    // ASSERT leaves only the lambda, and the test goes on after it.
    const auto click = [&chooser](int id) {
        CWnd* button = chooser.GetDlgItem(id);
        ASSERT_NE(button, nullptr);
        chooser.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button->GetSafeHwnd()));
    };
    // Cancel with a box ticked: closed, nothing made.
    AddOn(ItemOf(FL_NODE_DEVICE, "D1", 2));
    ASSERT_TRUE(chooser.IsWindowVisible());
    chooser.CheckDlgButton(IDC_RETYPE_LOSE, BST_CHECKED);
    click(IDC_RETYPE_CANCEL);
    EXPECT_FALSE(chooser.IsWindowVisible());
    EXPECT_TRUE(m_dlg.Rules().empty());
    // OK with nothing ticked: closed, nothing made.
    AddOn(ItemOf(FL_NODE_DEVICE, "D1", 2));
    ASSERT_TRUE(chooser.IsWindowVisible());
    // The tick left behind by the cancelled round is gone: opening the chooser sets the boxes anew
    // from the rules that exist.
    EXPECT_EQ(chooser.IsDlgButtonChecked(IDC_RETYPE_LOSE), BST_UNCHECKED);
    click(IDC_RETYPE_OK);
    EXPECT_FALSE(chooser.IsWindowVisible());
    EXPECT_TRUE(m_dlg.Rules().empty());
    // OK with a tick: one rule of that type; the type is then taken.
    AddOn(ItemOf(FL_NODE_DEVICE, "D1", 2));
    chooser.CheckDlgButton(IDC_RETYPE_DETECT, BST_CHECKED);
    click(IDC_RETYPE_OK);
    EXPECT_EQ(OnlyRule().alarmtype, kRelateMotion);
    AddOn(ItemOf(FL_NODE_DEVICE, "D1", 2));
    // A type that already has a rule is shown ticked but disabled, so the operator sees it is
    // taken and cannot untick it here.
    EXPECT_FALSE(chooser.GetDlgItem(IDC_RETYPE_DETECT)->IsWindowEnabled());
    EXPECT_EQ(chooser.IsDlgButtonChecked(IDC_RETYPE_DETECT), BST_CHECKED);
    EXPECT_TRUE(chooser.GetDlgItem(IDC_RETYPE_COVER)->IsWindowEnabled());
    click(IDC_RETYPE_OK);
    // OK came with the taken type still ticked. Only ticks on free types count, so there is still
    // one rule.
    EXPECT_EQ(m_dlg.Rules().size(), 1u);
}

TEST_F(RelateAlarmDlgTest, AddOnARecorderMakesItsDisconnectionRuleAtOnceAndOnlyOnce)
{
    // Without a channel number ItemOf returns the node of the device itself. Disconnection is the
    // one type made for it, so there is nothing to choose.
    AddOn(ItemOf(FL_NODE_DEVICE, "D1"));
    EXPECT_FALSE(m_dlg.TypeChooser().IsWindowVisible());
    const tagAlarmRelate& rule = OnlyRule();
    EXPECT_EQ(rule.devtype, kRelateDevice);
    EXPECT_EQ(rule.chlindex, 0);
    EXPECT_EQ(rule.alarmtype, kRelateDisconnect);
    // A rule on the whole device has no channel: its index stays 0 and the device's name fills the
    // channel name, so the list's second column is not blank.
    EXPECT_STREQ(rule.chlname, "Yard DVR");
    EXPECT_EQ(m_dlg.List().GetItemText(0, 2), CString(L"Disconnect"));
    AddOn(ItemOf(FL_NODE_DEVICE, "D1"));
    EXPECT_EQ(m_dlg.Rules().size(), 1u);
}

TEST_F(RelateAlarmDlgTest, AddWithoutATreeItemAsksForADevice)
{
    // Clears the selection first, so the result does not depend on what the tree selected when it
    // was filled.
    m_dlg.Tree().SelectItem(nullptr);
    Press(m_dlg, IDC_RELATE_ADD);
    // Asserted before the first box is read: with no box at all, the index below would run past
    // the end.
    ASSERT_EQ(m_ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_ui.MessageBoxes()[0].text, CString(L"Please select device"));
    EXPECT_TRUE(m_dlg.Rules().empty());
}

TEST_F(RelateAlarmDlgTest, TheAlarmCentreOpensTheRuleOfAnAlarmOrMakesIt)
{
    m_dlg.ShowWindow(SW_SHOW);
    // The arguments are device, channel index, source kind and alarm type. Type 4 gives a cover
    // rule here, and the camera's name comes from the organisation, not from the caller.
    m_dlg.EditRelationFor("C1", 0, kRelateIpc, 4);
    const tagAlarmRelate& cover = OnlyRule();
    EXPECT_EQ(cover.alarmtype, kRelateCover);
    // Kept by value to recognise the rule later, when a second rule is in the list as well.
    const int coverId = cover.id;
    // A second opening on the same alarm selects that rule.
    m_dlg.EditRelationFor("C1", 0, kRelateIpc, 1);
    // The call above made a rule of another type, so the cover rule has to be found again among
    // two. The count of 2 shows it was found and not made twice.
    m_dlg.EditRelationFor("C1", 0, kRelateIpc, 4);
    EXPECT_EQ(m_dlg.Rules().size(), 2u);
    CProcessListCtrl& list = m_dlg.List();
    // Checks each row both ways: the cover rule's row is selected and the other row is not, so
    // opening a rule replaces the selection and does not add to it.
    for (int row = 0; row < list.GetItemCount(); ++row)
        EXPECT_EQ((list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0,
                  static_cast<int>(list.GetItemData(row)) == coverId);
    // A channel's disconnection has no rule kind: nothing is made.
    m_dlg.EditRelationFor("D1", 1, kRelateChannel, 7);
    // Type 7 on a recorder's channel is refused, while EditIdmsRelation turns the same 7 into a
    // disconnection rule for a bank unit's channel.
    EXPECT_EQ(m_dlg.Rules().size(), 2u);
}

TEST_F(RelateAlarmDlgTest, SaveStoresOneRulePerSourceAndTypeAndLogsIt)
{
    AlarmRelateList relations(2);
    for (int i = 0; i < 2; ++i) {
        // Gives the ids 7 and 4, in falling order, to two rules that agree in device, channel,
        // kind and type. Saving must therefore pick one, and the order in the list cannot be what
        // decides.
        relations[i].id = 7 - i * 3;
        SetText(relations[i].devid, "D1");
        relations[i].chlindex = 1;
        relations[i].devtype = kRelateChannel;
        relations[i].alarmtype = kRelateMotion;
    }
    m_engine->SetRelationList(relations);
    m_dlg.PrepareToShow();
    // Both duplicates are loaded and shown; they are merged only on saving.
    ASSERT_EQ(m_dlg.List().GetItemCount(), 2);
    // The sound cell of the first row checked by a click.
    ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColSound, CellArea::kCheck);
    EXPECT_TRUE(m_dlg.IsModified());
    Press(m_dlg, IDC_RELATE_SAVE);
    // Save stays disabled until the engine reports the document stored, so a second save cannot be
    // started while the first is still under way.
    EXPECT_FALSE(m_dlg.GetDlgItem(IDC_RELATE_SAVE)->IsWindowEnabled());

    AlarmRelateList stored;
    m_engine->GetRelationList(stored);
    ASSERT_EQ(stored.size(), 1u);
    // The lower id survives, 4 and not 7, and it carries the sound action that was ticked in the
    // first row.
    EXPECT_EQ(stored[0].id, 4);
    EXPECT_EQ(stored[0].nparam2, kActionSound);
    // Only the list handed to the engine was reduced to one rule; the editor goes on showing both.
    EXPECT_EQ(m_dlg.Rules().size(), 2u);

    const auto logs = Posted(1024);
    ASSERT_EQ(logs.size(), 1u);
    // The code takes up the first four bytes. 1024 is 0x400, whose lowest byte is 0 and comes
    // first in memory, so reading this place as text gives an empty string.
    EXPECT_EQ(Field(logs[0], 0).size(), 0u);
    EXPECT_EQ(logs[0].code, 1024);
    EXPECT_EQ(Field(logs[0], 48), "");
    EXPECT_EQ(Field(logs[0], 1072), "Modify relate");
    const auto* bytes = reinterpret_cast<const unsigned char*>(&logs[0]);
    // Starts behind the four bytes of the code. Apart from the 13 characters at 1072 to 1084 each
    // byte must be zero, so no leftover memory goes out with the log record.
    for (std::size_t i = 4; i < sizeof(tagLogicMsg); ++i) {
        if (i < 1072 || i >= 1072 + std::strlen("Modify relate")) {
            // An ASSERT, so the first wrong byte ends the test instead of reporting each of the
            // following ones.
            ASSERT_EQ(bytes[i], 0) << i;
        }
    }

    // The engine stores the document and reports it; Save comes back.
    RunEngine();
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / "127.0.0.1-admin.kalarm"));
    // Delivers the engine's report to the editor. Without this step Save would stay disabled and
    // the editor would still count as modified.
    m_context->m_msgWnd.DrainQueue();
    EXPECT_TRUE(m_dlg.GetDlgItem(IDC_RELATE_SAVE)->IsWindowEnabled());
    EXPECT_FALSE(m_dlg.IsModified());
}

TEST_F(RelateAlarmDlgTest, ClosingWithChangesAsksOnceAndCountsTheQuestion)
{
    AddOn(ItemOf(FL_NODE_DEVICE, "D1"));
    // Queued before the press: the question is asked and answered inside the button's handler.
    m_ui.QueueMessageBoxAnswer(IDNO);
    Press(m_dlg, IDC_RELATE_EXIT);
    ASSERT_EQ(m_ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_ui.MessageBoxes()[0].text, CString(L"Do you save the contents?"));
    // The responder copied the global counter while it was answering. It reads 1 with the question
    // up and must be back to 0 afterwards, or the program would go on believing a question is
    // open.
    EXPECT_EQ(m_ui.openWhileShown, 1);
    EXPECT_EQ(g_nOpenQuestionBoxes, 0);
    // No drops the unsaved rules at once and empties the list, so the next opening has nothing
    // left over from this one.
    EXPECT_TRUE(m_dlg.Rules().empty());
    EXPECT_EQ(m_dlg.List().GetItemCount(), 0);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    AlarmRelateList stored;
    m_engine->GetRelationList(stored);
    EXPECT_TRUE(stored.empty());
}

// The question "Do you save the contents?" has Yes and No and no Cancel: Esc
// and its close box leave it up, as the system's own such box does, so the
// new rule is not dropped (before, either acted as No and the editor closed
// without it). Yes then saves it.
TEST_F(RelateAlarmDlgTest, EscAndTheCloseBoxLeaveTheSaveQuestionUp)
{
    AddOn(ItemOf(FL_NODE_DEVICE, "D1"));
    using kavo::test::EBoxAct;
    // Performs the three acts in turn on the box that the press brings up and notes after each
    // whether the box is still there. The expected result is up after Esc, up after the close box,
    // gone after Yes.
    const std::vector<bool> up = kavo::test::ActOnShownBox([&] { Press(m_dlg, IDC_RELATE_EXIT); },
                                                           {EBoxAct::Escape, EBoxAct::CloseBox, EBoxAct::Yes});
    EXPECT_EQ(up, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    RunEngine();
    AlarmRelateList stored;
    m_engine->GetRelationList(stored);
    ASSERT_EQ(stored.size(), 1u) << "Yes saved the new rule";
    EXPECT_STREQ(stored[0].devid, "D1");
}

// Rules of the recorder (its disconnection, motion on Gate 2) and of the camera.
AlarmRelateList ThreeRules()
{
    AlarmRelateList relations(3);
    // Channels count from 0, so rule 2 belongs to "Gate 2". Rules 1 and 2 share the device id and
    // differ in source kind, which lets a test tell a click on the recorder from one on its
    // channel. Names are left empty for the editor to fill in.
    const struct { int id; const char* device; int channel; int devtype; int alarmtype; } rules[] = {
        {1, "D1", 0, kRelateDevice, kRelateDisconnect},
        {2, "D1", 1, kRelateChannel, kRelateMotion},
        {3, "C1", 0, kRelateIpc, kRelateCover}};
    for (std::size_t i = 0; i < relations.size(); ++i) {
        relations[i].id = rules[i].id;
        SetText(relations[i].devid, rules[i].device);
        relations[i].chlindex = rules[i].channel;
        relations[i].devtype = rules[i].devtype;
        relations[i].alarmtype = rules[i].alarmtype;
    }
    return relations;
}

TEST_F(RelateAlarmDlgTest, TreeClickDeleteOkCloseAndKeysTakeTheirRoads)
{
    m_engine->SetRelationList(ThreeRules());
    m_dlg.PrepareToShow();
    ASSERT_EQ(m_dlg.List().GetItemCount(), 3);

    // A click on a tree item selects that item's rules only.
    ClickItem(m_dlg.Tree(), ItemOf(FL_NODE_DEVICE, "C1"));
    EXPECT_EQ(SelectedRuleIds(), std::vector<int>{3});
    ClickItem(m_dlg.Tree(), ItemOf(FL_NODE_DEVICE, "D1"));
    // Rule 2 has the same device id but belongs to a channel, so a click on the recorder's own
    // node leaves it unselected.
    EXPECT_EQ(SelectedRuleIds(), std::vector<int>{1});

    // Esc and Enter neither close nor confirm the editor.
    kavo::test::PressKey(m_dlg.List().GetSafeHwnd(), VK_ESCAPE);
    // Sent to the list, a child of the dialog, because a dialog would normally turn Esc and Enter
    // from any child into Cancel and OK.
    kavo::test::PressKey(m_dlg.List().GetSafeHwnd(), VK_RETURN);
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(m_ui.MessageBoxes().empty());

    // Delete removes the selected rule; the organisation's reload refills the tree.
    Press(m_dlg, IDC_RELATE_DELETE);
    // Rule 1 was still selected from the click on the recorder; the two keys did not change the
    // selection.
    EXPECT_EQ(m_dlg.Rules().count(1), 0u);
    EXPECT_EQ(m_dlg.List().GetItemCount(), 2);
    EXPECT_TRUE(m_dlg.IsModified());
    // Emptied by hand, so that the recorder found below can only come from the refill that the
    // message starts.
    m_dlg.Tree().DeleteAllItems();
    m_dlg.SendMessage(WM_KAVO_ORG_RELOADED, 0, 0);
    EXPECT_NE(ItemOf(FL_NODE_DEVICE, "D1"), nullptr);

    // The close box asks about the change; No keeps the engine's rules.
    m_ui.QueueMessageBoxAnswer(IDNO);
    m_dlg.SendMessage(WM_CLOSE);
    ASSERT_EQ(m_ui.MessageBoxes().size(), 1u);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    AlarmRelateList stored;
    m_engine->GetRelationList(stored);
    // The deletion had touched only the editor's copy. With No the engine keeps all three rules.
    EXPECT_EQ(stored.size(), 3u);

    // OK saves, then closes; the editor's mark waits for the engine's report,
    // so the closing still asks.
    m_dlg.LoadRelations();
    m_dlg.PrepareToShow();
    m_dlg.ShowWindow(SW_SHOW);
    m_dlg.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Press(m_dlg, IDC_RELATE_DELETE);
    // Answers the question that closing still asks after OK has saved. The No cannot undo the
    // saving: the engine has the two remaining rules by then.
    m_ui.QueueMessageBoxAnswer(IDNO);
    Press(m_dlg, IDC_RELATE_OK);
    // The boxes add up over the whole test: one from the close box earlier and one from this OK.
    EXPECT_EQ(m_ui.MessageBoxes().size(), 2u);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    m_engine->GetRelationList(stored);
    EXPECT_EQ(stored.size(), 2u);
    // One log for the one save; the closing answered with No wrote none.
    EXPECT_EQ(Posted(1024).size(), 1u);
}

// In the shipped languages the rule list keeps every column at least as
// wide as designed and widens it to its heading; the device and channel
// names ("Lobby IPC") stand whole, and the list scrolls sideways to bring
// the output column into view.
TEST_F(RelateAlarmDlgTest, TheRuleListsColumnsKeepTheirWidthsAndTheListScrollsSideways)
{
    constexpr int kDesigned[] = {95, 95, 70, 60, 60, 70, 70, 80, 70};
    for (int code : {2, 1}) {
        SCOPED_TRACE(code == 2 ? "English" : "Chinese");
        UseShippedLanguage(code);
        // The editor made by the fixture was created before this language was loaded. It has to be
        // created again for its headings to come from the shipped texts.
        m_dlg.DestroyWindow();
        ASSERT_TRUE(m_dlg.Create(CRelateAlarmDlg::IDD, &m_owner));
        m_engine->SetRelationList(ThreeRules());
        m_dlg.LoadRelations();
        m_dlg.PrepareToShow();
        m_dlg.SetWindowPos(nullptr, 0, 0, 994, 460, SWP_NOZORDER | SWP_SHOWWINDOW);
        // Released once the editor has its texts, ahead of the many ASSERTs below that could leave
        // the test early.
        CInitLanguage::DeleteInstance();

        CProcessListCtrl& list = m_dlg.List();
        CClientDC dc(&list);
        // A new device context starts with the system font. Without the list's own font the
        // measured widths would not match what the list draws.
        if (list.GetFont())
            dc.SelectObject(list.GetFont());
        // The width a text needs is its drawn width plus the toolkit's column margin; a column
        // without that margin would cut the text off with an ellipsis.
        const auto needs = [&](const CString& text) { return dc.GetTextExtent(text).cx + kColumnTextMargin; };
        int total = 0;
        for (int column = 0; column < static_cast<int>(std::size(kDesigned)); ++column) {
            wchar_t heading[64] = {};
            LVCOLUMN info{};
            info.mask = LVCF_TEXT;
            info.pszText = heading;
            info.cchTextMax = 64;
            ASSERT_TRUE(list.GetColumn(column, &info));
            EXPECT_GE(list.GetColumnWidth(column), kDesigned[column]) << "column " << column;
            EXPECT_GE(list.GetColumnWidth(column), needs(heading)) << "column " << column;
            total += list.GetColumnWidth(column);
        }
        ASSERT_EQ(list.GetItemCount(), 3);
        // Guards the loop below: blank names would fit any column, so at least one known name must
        // really have been seen. ThreeRules sets no names, so the editor looked them up in the
        // organisation.
        bool lobbyShown = false;
        for (int row = 0; row < list.GetItemCount(); ++row)
            for (int column : {0, 1}) {
                const CString name = list.GetItemText(row, column);
                lobbyShown = lobbyShown || name == L"Lobby IPC";
                EXPECT_GE(list.GetColumnWidth(column), needs(name)) << CStringA(name).GetString();
            }
        EXPECT_TRUE(lobbyShown);

        CRect client;
        list.GetClientRect(&client);
        CRect output;
        ASSERT_TRUE(list.GetSubItemRect(0, 8, LVIR_BOUNDS, output));
        // The designed widths add up to 670, and headings can only widen them. Whether the list
        // has to scroll depends on the language, so both outcomes are allowed for.
        if (total > client.Width()) {
            EXPECT_GT(output.right, client.right) << "past the edge before scrolling";
            // Asks for more than can be scrolled; the list stops at its right end, which brings
            // the last column fully into view.
            list.Scroll(CSize(total, 0));
            ASSERT_TRUE(list.GetSubItemRect(0, 8, LVIR_BOUNDS, output));
        }
        EXPECT_GE(output.left, client.left);
        EXPECT_LE(output.right, client.right) << "the output column in view";
    }
}

TEST_F(RelateAlarmDlgTest, TheAlarmCentreOpensAnIdmsRuleOrMakesIt)
{
    m_dlg.ShowWindow(SW_SHOW);
    // The channel index comes first, then the alarm type and the unit. Index 1 is the unit's
    // second channel, "ATM 2", and type 7 is stored as a disconnection rule.
    m_dlg.EditIdmsRelation(1, 7, "U1");
    const tagAlarmRelate& rule = OnlyRule();
    EXPECT_EQ(rule.devtype, kRelateIdmsChannel);
    EXPECT_EQ(rule.chlindex, 1);
    EXPECT_EQ(rule.alarmtype, kRelateDisconnect);
    EXPECT_STREQ(rule.chlname, "ATM 2");
    // Takes the selection off the row, so that the selection found below must come from the second
    // call.
    m_dlg.List().SetItemState(0, 0, LVIS_SELECTED);
    m_dlg.EditIdmsRelation(1, 7, "U1");
    EXPECT_EQ(m_dlg.Rules().size(), 1u);
    EXPECT_EQ(SelectedRuleIds(), std::vector<int>{rule.id});
    // A unit the organisation does not hold makes nothing.
    m_dlg.EditIdmsRelation(1, 7, "U9");
    // Rules are made only for units found in the organisation, so an unknown id adds no rule
    // without a name behind it.
    EXPECT_EQ(m_dlg.Rules().size(), 1u);
}

TEST_F(RelateAlarmDlgTest, HiddenByAnotherWindowTheEditorKeepsItsUnsavedRulesUntilClosed)
{
    AddOn(ItemOf(FL_NODE_DEVICE, "D1"));
    ASSERT_EQ(m_dlg.Rules().size(), 1u);
    // Another window opened hides every registered pop-up; the next opening shows the editor as it was left.
    m_context->AddPopup(m_dlg.GetSafeHwnd());
    // Hides the window without going through the editor's closing, so no question is asked and the
    // unsaved rule stays in memory.
    m_context->HideAllPopups();
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    // Must not reload here. Taking the engine's list, which is still empty, would silently throw
    // away the operator's new rule.
    m_dlg.PrepareToShow();
    EXPECT_EQ(m_dlg.Rules().size(), 1u);
    EXPECT_EQ(m_dlg.List().GetItemCount(), 1);
    // Closed without saving, the next opening starts from the engine's rules again.
    m_ui.QueueMessageBoxAnswer(IDNO);
    Press(m_dlg, IDC_RELATE_EXIT);
    m_dlg.PrepareToShow();
    EXPECT_TRUE(m_dlg.Rules().empty());
    EXPECT_EQ(m_dlg.List().GetItemCount(), 0);
}

// A bank unit's alarm reaches the alarm centre through the event path while
// the editor, a pop-up as the bar opens it, holds an unsaved rule: the editor
// stays shown with it, and nothing is asked or said.
TEST_F(RelateAlarmDlgTest, ABankUnitsAlarmLeavesTheOpenEditorAsItIs)
{
    CAlarmDlg centre;
    ASSERT_TRUE(centre.Create(CAlarmDlg::IDD, nullptr));
    centre.ResetView();
    centre.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Registered as the bar does it, so that the editor would vanish if the arriving alarm hid the
    // pop-ups. Unregistered, it would stay visible in any case and the test would show nothing.
    m_context->AddPopup(m_dlg.GetSafeHwnd());
    AddOn(ItemOf(FL_NODE_DEVICE, "D1"));
    ASSERT_TRUE(m_dlg.IsModified());

    DorvanWorld()->StartAlarm({"U1", 0, 101});
    // First the device service hands over its pending alarm, then the message window's queue is
    // drained to bring it to the alarm centre. Both steps are needed, in this order.
    DorvanRunPending(StandIn(*m_context));
    m_context->m_msgWnd.DrainQueue();
    // An ASSERT, because the checks below would also pass if no alarm had arrived at all.
    ASSERT_EQ(centre.m_idmsRecords.Count(), 1u) << "the alarm reached the alarm centre";

    EXPECT_TRUE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(m_dlg.IsModified());
    EXPECT_EQ(m_dlg.Rules().size(), 1u);
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
    centre.DestroyWindow();
}

TEST_F(RelateAlarmDlgTest, AChannelPageOpensAt734By215AndWhatItConfirmsLandsInTheRule)
{
    AddOn(ItemOf(FL_NODE_DEVICE, "D1"));
    ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColChannels, CellArea::kButton);
    CRelateChannelDlg& page = m_dlg.ChannelPage();
    ASSERT_TRUE(page.IsWindowVisible());
    // Its own area: the title bar is the window manager's, added around it.
    CRect placed;
    page.GetClientRect(&placed);
    EXPECT_EQ(placed.Size(), CSize(734, 215));
    ASSERT_EQ(page.List().GetItemCount(), 4);

    // Window 1: channel 2 of the recorder with a preset; window 3: the camera.
    // A click on the window column opens no picker; one on the device column does.
    CRelateChlTreeDlg& picker = page.Picker();
    COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
    ClickCell(page.List(), 0, CRelateChannelDlg::kColWindow);
    // The picker may not have a window yet, so its handle is tested before its visibility.
    EXPECT_FALSE(picker.GetSafeHwnd() && picker.IsWindowVisible());
    ClickCell(page.List(), 0, CRelateChannelDlg::kColDevice);
    ASSERT_TRUE(picker.IsWindowVisible());
    // The picker opens on the device the rule itself belongs to, which is the likeliest place for
    // the channels to link.
    EXPECT_EQ(picker.Tree().GetSelectedItem(), picker.Tree().FindItemById(FL_NODE_DEVICE, "D1"));
    HTREEITEM gate2 = picker.Tree().FindDeviceSubItem(1, directory->FindDevice("D1"), FL_NODE_CHANNEL);
    // Expands the recorder and scrolls to the channel. ClickItem needs the label's rectangle, and
    // a collapsed item has none.
    picker.Tree().EnsureVisible(gate2);
    ClickItem(picker.Tree(), gate2, true);
    EXPECT_FALSE(picker.IsWindowVisible());
    ClickCell(page.List(), 2, CRelateChannelDlg::kColChannel);
    ASSERT_TRUE(picker.IsWindowVisible());
    // The camera is chosen by its device node. It is stored as channel 0, and the row shows the
    // device's name, "Lobby IPC", not the channel's "Lobby".
    ClickItem(picker.Tree(), picker.Tree().FindItemById(FL_NODE_DEVICE, "C1"), true);
    EXPECT_FALSE(picker.IsWindowVisible());
    EXPECT_EQ(page.List().GetItemText(2, CRelateChannelDlg::kColChannel), CString(L"Lobby IPC"));
    page.List().FindCells(0)->control[CRelateChannelDlg::kColPreset]->SetWindowText(L"12");
    ClickCell(page.List(), 0, CRelateChannelDlg::kColRecord, CellArea::kCheck);
    Press(page, IDC_RELCHL_OK);
    EXPECT_FALSE(page.IsWindowVisible());

    const tagAlarmRelate& rule = OnlyRule();
    // Only filled windows are handed back, but each keeps its window number as id: windows 1 and 3
    // give two channels with the ids 1 and 3, not 1 and 2.
    ASSERT_EQ(rule.channels.size(), 2u);
    EXPECT_EQ(rule.channels[0].id, 1);
    EXPECT_STREQ(rule.channels[0].devid, "D1");
    EXPECT_EQ(rule.channels[0].chlindex, 1);
    // A recorder's channel is stored with kind 3 and the camera below with kind 2.
    EXPECT_EQ(rule.channels[0].devtype, 3);
    EXPECT_STREQ(rule.channels[0].point, "12");
    EXPECT_EQ(rule.channels[0].nparam2, 0x8);
    EXPECT_STREQ(rule.channels[0].depname, "HQ");
    EXPECT_EQ(rule.channels[1].id, 3);
    EXPECT_STREQ(rule.channels[1].devid, "C1");
    EXPECT_EQ(rule.channels[1].devtype, 2);
    EXPECT_EQ(rule.channels[1].chlindex, 0);
    EXPECT_STREQ(m_dlg.List().FindCells(0)->caption[CRelateAlarmDlg::kColChannels], "2");

    // Cleaning window 1 keeps the camera in window 3.
    ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColChannels, CellArea::kButton);
    // Cleaning empties the row in the page only; the rule follows when OK is pressed.
    ClickCell(page.List(), 0, CRelateChannelDlg::kColClean, CellArea::kButton);
    Press(page, IDC_RELCHL_OK);
    ASSERT_EQ(OnlyRule().channels.size(), 1u);
    EXPECT_EQ(OnlyRule().channels[0].id, 3);
}

// Each page, chooser and picker is owned by the window that opened it, so a
// window manager keeps it above that window (a click in the editor's tree
// must not bury the channel page it opened).
TEST_F(RelateAlarmDlgTest, EveryPageChooserAndPickerIsOwnedByTheWindowThatOpenedIt)
{
    struct COpened
    {
        const char* name;
        CWnd* window;
        CWnd* opener;
    };
    // Gives two owners: the one Win32 knows, and the one the window manager was told, which
    // decides what is drawn on top. Either could be right while the other is not.
    const auto ownerOf = [](const COpened& opened) {
        const HWND window = opened.window->GetSafeHwnd();
        return std::make_pair(::GetWindow(window, GW_OWNER), kavo::test::TransientFor(window));
    };

    AddOn(ItemOf(FL_NODE_DEVICE, "D1", 2));
    const COpened chooser{"type chooser", &m_dlg.TypeChooser(), &m_dlg};
    ASSERT_TRUE(chooser.window->IsWindowVisible());
    // Read while the chooser is open and compared at the end of the test, together with the other
    // windows.
    const auto chooserOwner = ownerOf(chooser);
    Press(m_dlg.TypeChooser(), IDC_RETYPE_CANCEL);

    AddOn(ItemOf(FL_NODE_DEVICE, "D1"));
    ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColChannels, CellArea::kButton);
    CRelateChannelDlg& page = m_dlg.ChannelPage();
    ASSERT_TRUE(page.IsWindowVisible());
    ClickCell(page.List(), 0, CRelateChannelDlg::kColDevice);
    // The picker belongs to the channel page, not to the editor. Owned by the editor, it could end
    // up behind the page that opened it.
    const COpened picker{"channel picker", &page.Picker(), &page};
    ASSERT_TRUE(picker.window->IsWindowVisible());
    const COpened channelPage{"channel page", &page, &m_dlg};
    const auto pickerOwner = ownerOf(picker);
    const auto pageOwner = ownerOf(channelPage);
    page.Picker().ShowWindow(SW_HIDE);
    Press(page, IDC_RELCHL_CANCEL);

    ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColOutput, CellArea::kButton);
    const COpened output{"output page", &m_dlg.OutputPage(), &m_dlg};
    ASSERT_TRUE(output.window->IsWindowVisible());
    const auto outputOwner = ownerOf(output);

    const std::pair<COpened, std::pair<HWND, HWND>> seen[] = {
        {chooser, chooserOwner}, {channelPage, pageOwner}, {picker, pickerOwner}, {output, outputOwner}};
    for (const auto& [opened, owner] : seen) {
        EXPECT_EQ(owner.first, opened.opener->GetSafeHwnd()) << opened.name;
        EXPECT_EQ(owner.second, opened.opener->GetSafeHwnd()) << opened.name << " on the screen";
    }
}

// Two stored channels for window 2: the later one takes the row when its
// device is there; when it is gone the row and the rule keep the earlier one.
TEST_F(RelateAlarmDlgTest, ASecondChannelForAWindowReplacesTheFirstOnlyWhenItCanBeShown)
{
    struct Case
    {
        const char* name;
        const char* firstDevice;
        int firstChannel;
        const char* secondDevice;
        int secondChannel;
        const wchar_t* shown;  // the row's channel text
        const char* kept;      // the device handed back for window 2
        int keptChannel;
    };
    // With both devices there, "Gate 3" replaces "Gate 2". With the second gone, "Gate 2" stays.
    // With the first gone, "Gate 4" takes a row that was still empty.
    const Case cases[] = {
        {"BothShown", "D1", 1, "D1", 2, L"Gate 3", "D1", 2},
        {"SecondGone", "D1", 1, "GONE", 0, L"Gate 2", "D1", 1},
        {"FirstGone", "GONE", 0, "D1", 3, L"Gate 4", "D1", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmRelateList relations(1);
        tagAlarmRelate& rule = relations[0];
        rule.id = 5;
        SetText(rule.devid, "D1");
        rule.chlindex = 0;
        rule.devtype = kRelateChannel;
        rule.alarmtype = kRelateMotion;
        rule.channels.resize(2);
        for (int i = 0; i < 2; ++i) {
            tagRelateChannel& channel = rule.channels[i];
            // Both channels name window 2, which is row 1 of the page, so they compete for the
            // same row.
            channel.id = 2;
            SetText(channel.devid, i == 0 ? c.firstDevice : c.secondDevice);
            channel.chlindex = i == 0 ? c.firstChannel : c.secondChannel;
            channel.devtype = 3;
            // This text must not turn up in the row: the names shown come from the organisation,
            // looked up by device and channel.
            SetText(channel.chlname, "stored");
        }
        m_engine->SetRelationList(relations);
        m_dlg.PrepareToShow();
        m_dlg.ShowWindow(SW_SHOW);
        ASSERT_EQ(m_dlg.List().GetItemCount(), 1);
        ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColChannels, CellArea::kButton);
        CRelateChannelDlg& page = m_dlg.ChannelPage();
        ASSERT_TRUE(page.IsWindowVisible());
        EXPECT_EQ(page.List().GetItemText(1, CRelateChannelDlg::kColDepartment), CString(L"HQ"));
        EXPECT_EQ(page.List().GetItemText(1, CRelateChannelDlg::kColDevice), CString(L"Yard DVR"));
        EXPECT_EQ(page.List().GetItemText(1, CRelateChannelDlg::kColChannel), CString(c.shown));
        Press(page, IDC_RELCHL_OK);
        EXPECT_FALSE(page.IsWindowVisible());
        // OK without any edit already reduces the two stored channels to the one shown, because
        // the page hands back its rows and not the list it was given.
        ASSERT_EQ(OnlyRule().channels.size(), 1u);
        EXPECT_EQ(OnlyRule().channels[0].id, 2);
        EXPECT_STREQ(OnlyRule().channels[0].devid, c.kept);
        EXPECT_EQ(OnlyRule().channels[0].chlindex, c.keptChannel);
        // Closed without saving, so that the next case loads its own rule.
        m_ui.QueueMessageBoxAnswer(IDNO);
        Press(m_dlg, IDC_RELATE_EXIT);
    }
}

TEST_F(RelateAlarmDlgTest, TheChannelPagesCancelKeepsTheRuleAndCleaningEveryWindowEmptiesIt)
{
    AddOn(ItemOf(FL_NODE_DEVICE, "D1"));
    ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColChannels, CellArea::kButton);
    CRelateChannelDlg& page = m_dlg.ChannelPage();
    ASSERT_TRUE(page.IsWindowVisible());
    CRelateChlTreeDlg& picker = page.Picker();
    ClickCell(page.List(), 1, CRelateChannelDlg::kColChannel);
    ClickItem(picker.Tree(), picker.Tree().FindItemById(FL_NODE_DEVICE, "C1"), true);
    EXPECT_TRUE(page.m_bModified);
    Press(page, IDC_RELCHL_CANCEL);
    EXPECT_FALSE(page.IsWindowVisible());
    // Cancel also clears the page's mark, so the next opening does not start out as changed.
    EXPECT_FALSE(page.m_bModified);
    EXPECT_TRUE(OnlyRule().channels.empty());

    // The camera in window 2, then every window cleaned: the rule keeps no channel.
    ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColChannels, CellArea::kButton);
    ClickCell(page.List(), 1, CRelateChannelDlg::kColChannel);
    ClickItem(picker.Tree(), picker.Tree().FindItemById(FL_NODE_DEVICE, "C1"), true);
    Press(page, IDC_RELCHL_OK);
    ASSERT_EQ(OnlyRule().channels.size(), 1u);
    EXPECT_EQ(OnlyRule().channels[0].id, 2);
    ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColChannels, CellArea::kButton);
    for (int row = 0; row < 4; ++row)
        ClickCell(page.List(), row, CRelateChannelDlg::kColClean, CellArea::kButton);
    // Three of the four cleaned windows were already empty. Cleaning them is harmless, and OK with
    // no channel at all is accepted without a message.
    Press(page, IDC_RELCHL_OK);
    EXPECT_TRUE(OnlyRule().channels.empty());
    EXPECT_STREQ(m_dlg.List().FindCells(0)->caption[CRelateAlarmDlg::kColChannels], "0");
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
}

TEST_F(RelateAlarmDlgTest, TheOutputPageListsCdsServersAndReturnsATvWallTargetOnlyWhenChosen)
{
    AddOn(ItemOf(FL_NODE_DEVICE, "D1"));
    const int id = OnlyRule().id;
    // Set before the page opens, since the editor asks its session source for the logged-in
    // servers and the page fills its combo from them.
    m_sessions = {{"10.0.0.5", 9100, 1, 3}, {"10.0.0.6", 9100, 1, 4}};
    ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColOutput, CellArea::kButton);
    CAlarmOutConfig& page = m_dlg.OutputPage();
    ASSERT_TRUE(page.IsWindowVisible());
    // The buttons are found by the server's id as a number: the directory's "31" is 31 here.
    ASSERT_NE(page.CdsButton(31), nullptr);
    ASSERT_NE(page.CdsButton(32), nullptr);
    EXPECT_EQ(page.CdsButton(31)->GetDlgCtrlID(), IDC_OUTCFG_FIRST_CDS);
    EXPECT_EQ(page.VmsCombo().GetCount(), 2);

    // Screen 0: no TV-wall target, the rule keeps its TV-wall cell clear.
    page.CdsButton(32)->SetCheck(BST_CHECKED);
    Press(page, IDC_OUTCFG_OK);
    EXPECT_EQ(OnlyRule().cds, (std::vector<int32_t>{32}));
    EXPECT_TRUE(OnlyRule().tvwall.empty());
    // Screen 0 means no target, so neither a target nor the action bit may be set, even though a
    // session is there to choose.
    EXPECT_EQ(OnlyRule().nparam2 & kActionTvWall, 0);

    // Screen 3 on the second VMS: one target, and the cell is checked.
    ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColOutput, CellArea::kButton);
    EXPECT_EQ(page.CdsButton(32)->GetCheck(), BST_CHECKED);
    page.VmsCombo().SetCurSel(1);
    page.SetDlgItemText(IDC_OUTCFG_SCREEN, L"3");
    Press(page, IDC_OUTCFG_OK);
    ASSERT_EQ(OnlyRule().tvwall.size(), 1u);
    EXPECT_EQ(OnlyRule().tvwall[0].devid, ParseIpv4("10.0.0.6"));
    // The operator counts screens from 1 and the rule stores them from 0: screen 3 is kept as 2,
    // and the page shows 2 + 1 = 3 when it is opened again.
    EXPECT_EQ(OnlyRule().tvwall[0].chlindex, 2);
    EXPECT_NE(OnlyRule().nparam2 & kActionTvWall, 0);
    EXPECT_NE(m_dlg.List().FindCheck(0)->checkedMask & (1u << CRelateAlarmDlg::kColTvWall), 0u);

    // The next load shows the rule's own target and starts from it alone.
    ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColOutput, CellArea::kButton);
    // The rule stores the server's address, not its place in the combo. The page finds the entry
    // by that address, here the second one.
    EXPECT_EQ(page.VmsCombo().GetCurSel(), 1);
    EXPECT_EQ(page.ScreenNumber(), 3);
    tagAlarmRelate other;
    // Loads a rule without outputs over the one just shown. Anything the page kept from before
    // would show up in the screen number or in the outputs read below.
    page.LoadRelation(other, id);
    EXPECT_EQ(page.ScreenNumber(), 0);
    Press(page, IDC_OUTCFG_OK);
    std::vector<int32_t> cds;
    std::vector<tagRelateTts> tts;
    std::vector<tagRelateSend> send;
    std::vector<tagRelateTvWall> tvwall;
    int ruleId = 0;
    page.GetOutputs(cds, tts, send, tvwall, ruleId);
    EXPECT_TRUE(tvwall.empty());
    // The page hands back the id it was loaded with, which tells the editor which rule the outputs
    // belong to.
    EXPECT_EQ(ruleId, id);
}

TEST_F(RelateAlarmDlgTest, TheOutputPagesButtonsAndTabsEditTheRulesMessageAndVoiceTargets)
{
    AddOn(ItemOf(FL_NODE_DEVICE, "D1"));
    ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColOutput, CellArea::kButton);
    CAlarmOutConfig& page = m_dlg.OutputPage();
    ASSERT_TRUE(page.IsWindowVisible());
    const auto click = [&page](int id) {
        CWnd* button = page.GetDlgItem(id);
        ASSERT_NE(button, nullptr);
        // A message sent to the page would run the handler even for a disabled button, which an
        // operator could not press, so the state is checked first.
        ASSERT_TRUE(button->IsWindowEnabled()) << id;
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button->GetSafeHwnd()));
    };
    const auto showTab = [&page](int tab) {
        page.Tab().SetCurSel(tab);
        // Setting the current tab from code sends no notification, so the page would not switch
        // its lists. The change is therefore announced by hand.
        NMHDR header{page.Tab().GetSafeHwnd(), IDC_OUTCFG_TAB, TCN_SELCHANGE};
        page.SendMessage(WM_NOTIFY, IDC_OUTCFG_TAB, LPARAM(&header));
    };
    // Message tab: five rows, the second and fourth deleted, renumbered.
    CProcessListCtrl& messages = page.MessageList();
    for (int row = 0; row < 5; ++row)
        click(IDC_OUTCFG_ADD);
    ASSERT_EQ(messages.GetItemCount(), 5);
    messages.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    messages.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    click(IDC_OUTCFG_DELETE);
    ASSERT_EQ(messages.GetItemCount(), 3);
    // The rows left were numbers 1, 3 and 5 and must read 1, 2 and 3 after the deletion.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(messages.GetItemText(row, 0), CString(std::to_wstring(row + 1).c_str()));
    // Voice tab: its list shows, the message list hides.
    showTab(1);
    EXPECT_TRUE(page.VoiceList().IsWindowVisible());
    EXPECT_FALSE(messages.IsWindowVisible());
    // The same Add button works on the list of the tab shown, so this row goes to the voice
    // targets.
    click(IDC_OUTCFG_ADD);
    EXPECT_EQ(page.VoiceList().GetItemCount(), 1);
    // VMS tab: no rows to add to, the screen number shows.
    showTab(2);
    EXPECT_FALSE(page.GetDlgItem(IDC_OUTCFG_ADD)->IsWindowEnabled());
    EXPECT_TRUE(page.GetDlgItem(IDC_OUTCFG_SCREEN)->IsWindowVisible());
    EXPECT_FALSE(page.GetDlgItem(IDC_OUTCFG_WND)->IsWindowVisible());
    showTab(0);
    click(IDC_OUTCFG_OK);
    EXPECT_FALSE(page.IsWindowVisible());
    EXPECT_EQ(OnlyRule().send.size(), 3u);
    // The voice list was hidden when OK was pressed; its row is handed back all the same, as OK
    // collects every tab and not just the one in front.
    EXPECT_EQ(OnlyRule().tts.size(), 1u);

    // Cancel drops what was added since.
    ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColOutput, CellArea::kButton);
    // The page is filled again from the rule, so the list holds the three confirmed rows.
    EXPECT_EQ(messages.GetItemCount(), 3);
    click(IDC_OUTCFG_ADD);
    EXPECT_TRUE(page.m_bModified);
    click(IDC_OUTCFG_CANCEL);
    EXPECT_FALSE(page.IsWindowVisible());
    EXPECT_FALSE(page.m_bModified);
    EXPECT_FALSE(page.m_bLoaded);
    EXPECT_EQ(OnlyRule().send.size(), 3u);
}

// "AlarmPage" pops the alarm centre up only while the global setting of the
// rule's kind has its linkage ticked: ticking it without that, the editor
// says which setting it waits for; with it, nothing is said. A bank unit's
// alarm goes by the bank-terminal setting.
TEST_F(RelateAlarmDlgTest, TickingAlarmPageSaysWhichGlobalSettingItWaitsFor)
{
    // globalKind is the alarm type of the global setting that governs the rule, and tab is the
    // name the message must use for it. The two alarm types need not have the same number.
    struct Case
    {
        const char* id;
        int devtype;
        int channel;
        int alarmtype;
        int globalKind;
        const wchar_t* tab;
    };
    const Case cases[] = {{"D1", kRelateChannel, 2, kRelateMotion, 3, L"Detect"},
                          {"D1", kRelateInput, 1, kRelateExternal, 4, L"External"},
                          {"U1", kRelateIdmsChannel, 0, kRelateFirstIdms, 7, L"iDmsAlarm"}};
    for (const Case& c : cases) {
        // Each case in a freshly opened editor.
        m_dlg.SendMessage(WM_CLOSE);
        AlarmRelateList relations(1);
        relations[0].id = 3;
        SetText(relations[0].devid, c.id);
        relations[0].devtype = c.devtype;
        relations[0].chlindex = c.channel;
        relations[0].alarmtype = c.alarmtype;
        m_engine->SetRelationList(relations);
        tagAlarmGlobal other;
        // A setting of another kind: 4 when the rule waits for 3, otherwise 3. It has the linkage
        // bit 0x8 set, so an editor that looked at the wrong setting would stay silent and fail
        // the test.
        other.alarmtype = c.globalKind == 3 ? 4 : 3;
        other.actions = 0x8;
        tagAlarmGlobal own;
        own.alarmtype = c.globalKind;
        // The governing setting has two other actions on but not 0x8, so a check for any action at
        // all would not be enough.
        own.actions = 0x1 | 0x2;
        m_engine->SetGlobalAlarmList({other, own});
        m_dlg.PrepareToShow();
        // Counted only now, so that a question asked while closing over the previous case's ticks
        // is not taken for this click's message.
        const size_t before = m_ui.MessageBoxes().size();
        ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColPage, CellArea::kCheck);
        const auto boxes = m_ui.MessageBoxes();
        ASSERT_EQ(boxes.size(), before + 1) << c.tab;
        EXPECT_EQ(boxes.back().text, CString(L"The alarm page comes up only when this is ticked too:\nAlarmGlobal > ") +
                                         c.tab + L" > RelateAlarm");

        // Unticked, nothing is said; with the linkage ticked, neither.
        ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColPage, CellArea::kCheck);
        own.actions |= 0x8;
        // Changed while the editor is open: the setting is looked up at each tick and not
        // remembered from the opening.
        m_engine->SetGlobalAlarmList({own});
        ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColPage, CellArea::kCheck);
        // Covers two clicks, the unticking and the ticking with the linkage on. Neither may add a
        // box to the one counted above.
        EXPECT_EQ(m_ui.MessageBoxes().size(), before + 1) << c.tab;
        const tagCheckItem* checks = m_dlg.List().FindCheck(0);
        ASSERT_NE(checks, nullptr);
        EXPECT_NE(checks->checkedMask & (1u << CRelateAlarmDlg::kColPage), 0u) << "the tick is kept either way";
    }
}

TEST_F(RelateAlarmDlgTest, UncheckingTvWallEmptiesTheRulesScreens)
{
    AlarmRelateList relations(1);
    relations[0].id = 3;
    SetText(relations[0].devid, "D1");
    relations[0].devtype = kRelateDevice;
    relations[0].alarmtype = kRelateDisconnect;
    relations[0].nparam2 = kActionTvWall;
    relations[0].tvwall = {{ParseIpv4("10.0.0.5"), 1, 0}};
    m_engine->SetRelationList(relations);
    m_dlg.PrepareToShow();
    ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColTvWall, CellArea::kCheck);
    // Clearing the cell drops the stored targets at once, not only on saving, so the cell and the
    // list of screens cannot disagree.
    EXPECT_TRUE(OnlyRule().tvwall.empty());
    EXPECT_TRUE(m_dlg.IsModified());
    // Checked again: the bit is stored without screens.
    ClickCell(m_dlg.List(), 0, CRelateAlarmDlg::kColTvWall, CellArea::kCheck);
    Press(m_dlg, IDC_RELATE_SAVE);
    AlarmRelateList stored;
    m_engine->GetRelationList(stored);
    ASSERT_EQ(stored.size(), 1u);
    // The second tick brings back the action bit but not the target removed before; the operator
    // has to choose a screen again on the output page.
    EXPECT_EQ(stored[0].nparam2 & kActionTvWall, kActionTvWall);
    EXPECT_TRUE(stored[0].tvwall.empty());
}

TEST_F(RelateAlarmDlgTest, AnIdmsChannelsTypesComeFromTheIdmsChooser)
{
    HTREEITEM unit = m_dlg.Tree().FindItemById(FL_NODE_IDMS, "U1");
    ASSERT_NE(unit, nullptr);
    m_dlg.Tree().Expand(unit, TVE_EXPAND);
    // The unit's second child is its channel with index 1, "ATM 2".
    HTREEITEM channel = m_dlg.Tree().GetNextSiblingItem(m_dlg.Tree().GetChildItem(unit));
    AddOn(channel);
    CConfigiDmsDlg& chooser = m_dlg.IdmsChooser();
    ASSERT_TRUE(chooser.IsWindowVisible());
    EXPECT_EQ(chooser.GetMode(), CConfigiDmsDlg::kModeRelation);
    ASSERT_EQ(chooser.List().GetItemCount(), kIdmsRuleTypes);
    // "Disconnect" and the second iDms type.
    chooser.List().SetCellCheck(0, 1, TRUE);
    // Row 0 is the disconnection and the iDms types follow it: row 2 gives type 8, and row 3,
    // ticked further down, gives type 9.
    chooser.List().SetCellCheck(2, 1, TRUE);
    Press(chooser, IDC_CFGIDMS_OK);
    std::vector<int> types;
    for (const auto& [id, rule] : m_dlg.Rules()) {
        EXPECT_STREQ(rule.devid, "U1");
        EXPECT_EQ(rule.chlindex, 1);
        EXPECT_EQ(rule.devtype, kRelateIdmsChannel);
        EXPECT_STREQ(rule.chlname, "ATM 2");
        types.push_back(rule.alarmtype);
    }
    // The rules are walked in order of id, so this also shows that new ids rise in the order of
    // the chooser's rows.
    EXPECT_EQ(types, (std::vector<int>{kRelateDisconnect, 8}));
    EXPECT_EQ(m_dlg.List().GetItemText(0, 2), CString(L"Disconnect"));

    // The second time the chosen types come back chosen: only the new one is added.
    AddOn(channel);
    chooser.List().SetCellCheck(3, 1, TRUE);
    Press(chooser, IDC_CFGIDMS_OK);
    // Three types are ticked now, but two of them already have a rule: 2 + 1 = 3.
    EXPECT_EQ(m_dlg.Rules().size(), 3u);
    // The last entry has the highest id and is therefore the rule just added.
    EXPECT_EQ(m_dlg.Rules().rbegin()->second.alarmtype, 9);
}

TEST_F(RelateAlarmDlgTest, TheOlderChannelPageTakesAtMostFourChannels)
{
    CAlarmRelateChannelDlg& page = m_dlg.LegacyChannelPage();
    ASSERT_TRUE(page.GetSafeHwnd());
    EXPECT_FALSE(page.IsWindowVisible());
    page.Tree().SelectItem(page.Tree().FindItemById(FL_NODE_DEVICE, "D1"));
    Press(page, IDC_ARELCHL_ADD);
    // Add on a recorder takes all of its channels in one go, four here, which exactly fills the
    // page and is still accepted without a message.
    ASSERT_EQ(page.List().GetItemCount(), 4);
    EXPECT_EQ(page.List().GetItemText(3, 1), CString(L"Gate 4"));
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
    Press(page, IDC_ARELCHL_ADD);
    ASSERT_EQ(m_ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_ui.MessageBoxes()[0].text, CString(L"RelateChannel can't more than 4"));
    page.ClosePage();
    EXPECT_TRUE(page.Channels().empty());
    EXPECT_EQ(page.List().GetItemCount(), 0);
}

// The alarm output list's size follows its dialog: the dialog's window width
// - 10 by its window height - 100, without moving.
TEST(AlarmOutDlgTest, TheListTakesTheDialogsSizeLessTenByLessHundred)
{
    // There is no fixture here, so the test brings its own responder. It must outlive the scope
    // that installs it.
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope{ui};
    CAlarmOutDlg dlg;
    ASSERT_TRUE(dlg.Create(CAlarmOutDlg::IDD, nullptr));
    dlg.ShowWindow(SW_SHOW);
    CRect first;
    dlg.List().GetWindowRect(&first);
    // Turned into the dialog's own coordinates, so that the place of the window on the screen does
    // not enter the comparison.
    dlg.ScreenToClient(&first);
    for (const CSize size : {CSize(600, 400), CSize(900, 700), CSize(300, 250)}) {
        SCOPED_TRACE(size.cx);
        dlg.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        // The size is read back and not taken from the request, because the system may give the
        // window another size. Where 600 by 400 is granted, the list must be 590 by 300.
        CRect window;
        dlg.GetWindowRect(&window);
        CRect list;
        dlg.List().GetWindowRect(&list);
        dlg.ScreenToClient(&list);
        EXPECT_EQ(list.Size(), CSize(window.Width() - 10, window.Height() - 100));
        // Compared with the place before the first resizing, so a small shift in each round cannot
        // add up unnoticed.
        EXPECT_EQ(list.TopLeft(), first.TopLeft());
        EXPECT_TRUE(dlg.List().IsWindowVisible());
    }
    dlg.DestroyWindow();
}

TEST(AlarmOutDlgTest, AddNumbersRowsAndQuitLeavesTheWindow)
{
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope{ui};
    CAlarmOutDlg dlg;
    ASSERT_TRUE(dlg.Create(CAlarmOutDlg::IDD, nullptr));
    dlg.ShowWindow(SW_SHOW);
    const auto press = [&dlg](int id) {
        CWnd* button = dlg.GetDlgItem(id);
        ASSERT_NE(button, nullptr) << id;
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button->GetSafeHwnd()));
    };
    for (int i = 0; i < 3; ++i)
        press(IDC_ALARMOUT_ADD);
    ASSERT_EQ(dlg.List().GetItemCount(), 3);
    for (int row = 0; row < 3; ++row) {
        CString number;
        number.Format(L"%d", row + 1);
        EXPECT_EQ(dlg.List().GetItemText(row, 0), number);
        tagListRowValues values{};
        ASSERT_TRUE(dlg.List().GetRowControlValues(row, values));
        // The control in column 3 of a new row starts at 0.
        EXPECT_EQ(values.value[3], 0);
    }
    press(IDC_ALARMOUT_QUIT);
    // Handles whatever Quit may have posted, so a delayed closing would have taken place before
    // the checks at the end.
    kavo::test::PumpEvents();
    dlg.SendMessage(WM_CLOSE);
    press(IDC_ALARMOUT_DELETE);
    press(IDC_ALARMOUT_SAVE);
    kavo::test::PressKey(dlg.List().GetSafeHwnd(), VK_ESCAPE);
    kavo::test::PressKey(dlg.List().GetSafeHwnd(), VK_RETURN);
    // Quit, the close message, Esc and Enter all leave the window open, and Delete and Save leave
    // the three rows in place.
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.List().GetItemCount(), 3);
}

} // namespace
