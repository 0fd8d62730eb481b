// The linkage rule editor, its type chooser and its pages over the engine and
// a small world: each test changes one input and checks every value of it.

#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmOutConfigRules.h"
#include "alarm/engine/AlarmOutDlg.h"
#include "alarm/engine/AlarmPlanDlg.h"
#include "alarm/engine/AlarmTvWnd.h"
#include "alarm/engine/AlarmVideoWndDlg.h"
#include "core/events/VideoRequestQueue.h"
#include "alarm/engine/ConfigAlarmDlg.h"
#include "alarm/engine/AlarmPlanEditRules.h"
#include "alarm/engine/RelateAlarmDlg.h"
#include "alarm/engine/tests/AlarmEditorsFixture.h"
#include "alarm/engine/tests/EditorRecordsFixture.h"
#include "alarm/engine/tests/AlarmContextSteps.h"
#include "alarm/engine/tests/AlarmTestFixture.h"
#include "alarm/engine/tests/RelateAlarmDlgFixture.h"
#include "core/context/CommonData.h"
#include "core/context/OrgFlags.h"
#include "core/events/EventRouting.h"
#include "core/events/IdmsAlarm.h"
#include "core/events/RoutingMessages.h"
#include "organisation/model/FLXmlNode.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "res/resource.h"
#include "tvwall/VmsChannelButton.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace relateeditortest;

// The editor's world with an alarm host of two zones and a VMS server 33
// beside the CDS servers.
std::shared_ptr<CSimWorld> InputsWorld()
{
    auto world = RelateWorld();
    world->SetAlarmHost({.id = "H1", .name = "Vault Host", .departmentId = 1,
                         .zones = {{0, "Zone A", 301}, {1, "Zone B", 302}}});
    world->SetServer({.id = "33", .name = "Server 33", .type = "VMS", .departmentId = 1});
    return world;
}

tagAlarmRelate Rule(int id, const char* devid, int chlindex, int devtype, int alarmtype, const char* chlname = "")
{
    tagAlarmRelate rule;
    rule.id = id;
    std::strncpy(rule.devid, devid, sizeof(rule.devid) - 1);
    rule.chlindex = chlindex;
    rule.devtype = devtype;
    rule.alarmtype = alarmtype;
    std::strncpy(rule.chlname, chlname, sizeof(rule.chlname) - 1);
    return rule;
}

class RelateEditorInputsTest : public RelateAlarmDlgFixture
{
protected:
    std::shared_ptr<CSimWorld> MakeWorld() override { return InputsWorld(); }

    // The list row whose item data is the rule id, or -1.
    int RowOf(int id)
    {
        CProcessListCtrl& list = m_dlg.List();
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (static_cast<int>(list.GetItemData(row)) == id)
                return row;
        return -1;
    }
};

// Rows of stored rules: column 0 the source's name, column 1 the channel,
// input, zone or iDms channel name (the stored name when it is gone, the
// source's own name for whole-unit kinds), column 2 by devtype first; a rule
// whose source is gone gets no row and stays in the editor's map.
TEST_F(RelateEditorInputsTest, RowTextsGoBySourceKindThenAlarmType)
{
    struct Case
    {
        tagAlarmRelate rule;
        bool row;
        const wchar_t* device;
        const wchar_t* channel;
        std::wstring type;
    };
    const std::wstring idmsName = std::wstring(CInitLanguage::GetInstance()->GetText(GetIDmsAlarmNameByIndex(0)).GetString());
    const std::vector<Case> cases = {
        {Rule(1, "D1", 0, kRelateDevice, kRelateMotion), true, L"Yard DVR", L"Yard DVR", L"Disconnect"},
        {Rule(2, "C1", 0, kRelateIpc, kRelateLoss), true, L"Lobby IPC", L"Lobby IPC", L"Lose"},
        {Rule(3, "C1", 0, kRelateIpc, kRelateDisconnect), true, L"Lobby IPC", L"Lobby IPC", L"Disconnect"},
        {Rule(4, "D1", 1, kRelateChannel, kRelateCover), true, L"Yard DVR", L"Gate 2", L"Cover"},
        {Rule(5, "D1", 9, kRelateChannel, kRelateMotion, "Old cam"), true, L"Yard DVR", L"Old cam", L"Detect"},
        {Rule(6, "D1", 1, kRelateInput, kRelateExternal), true, L"Yard DVR", L"Window", L"External"},
        {Rule(7, "H1", 1, kRelateZone, kRelateExternal), true, L"Vault Host", L"Zone B", L"Host"},
        {Rule(8, "H1", 0, kRelateHost, kRelateLoss), true, L"Vault Host", L"Vault Host", L"Disconnect"},
        {Rule(9, "U1", -1, kRelateIdms, kRelateDisconnect), true, L"Bank Unit", L"Bank Unit", L"Disconnect"},
        {Rule(10, "U1", 0, kRelateIdmsChannel, kRelateDisconnect), true, L"Bank Unit", L"ATM 1", L"Disconnect"},
        {Rule(11, "U1", 1, kRelateIdmsChannel, kRelateFirstIdms), true, L"Bank Unit", L"ATM 2", idmsName},
        {Rule(12, "D9", 0, kRelateDevice, kRelateDisconnect), false, L"", L"", L""},
        {Rule(13, "H9", 2, kRelateZone, kRelateExternal), false, L"", L"", L""},
    };
    AlarmRelateList stored;
    for (const Case& c : cases)
        stored.push_back(c.rule);
    ASSERT_EQ(m_engine->SetRelationList(stored), 1);
    m_dlg.LoadRelations();
    m_dlg.PrepareToShow();

    CProcessListCtrl& list = m_dlg.List();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule.id);
        EXPECT_EQ(m_dlg.Rules().count(c.rule.id), 1u);
        const int row = RowOf(c.rule.id);
        if (!c.row) {
            EXPECT_EQ(row, -1);
            continue;
        }
        ASSERT_GE(row, 0);
        EXPECT_EQ(list.GetItemText(row, 0), CString(c.device));
        EXPECT_EQ(list.GetItemText(row, 1), CString(c.channel));
        EXPECT_EQ(list.GetItemText(row, 2), CString(c.type.c_str()));
        const tagAlarmRelate& kept = m_dlg.Rules().at(c.rule.id);
        EXPECT_EQ(CString(kept.chlname), CString(c.channel));
        EXPECT_EQ(CString(kept.devname), CString(c.device));
    }
    // Rows stand in id order.
    int last = 0;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        EXPECT_GT(static_cast<int>(list.GetItemData(row)), last);
        last = static_cast<int>(list.GetItemData(row));
    }
}

// The alarm centre opens the editor on an alarm: the service kind, mapped to
// the rule's type, and the source kind decide which rule is made (or none).
TEST_F(RelateEditorInputsTest, AnAlarmOfEachServiceKindMakesTheRuleItsSourceKindAllows)
{
    struct Case
    {
        const char* id;
        int chlindex;
        int devtype;
        int serviceKind;
        int made; // the new rule's alarmtype, 0 = none
    };
    const Case cases[] = {
        {"D1", 0, kRelateChannel, 1, kRelateLoss},
        {"D1", 1, kRelateChannel, 3, kRelateMotion},
        {"D1", 2, kRelateChannel, 4, kRelateCover},
        {"D1", 3, kRelateChannel, 7, 0},
        {"D1", 3, kRelateChannel, 2, 0},
        {"C1", 0, kRelateIpc, 2, kRelateDisconnect},
        {"D1", 1, kRelateInput, 9, kRelateExternal},
        {"H1", 0, kRelateZone, 1, kRelateExternal},
        {"D1", 0, kRelateDevice, 3, kRelateDisconnect},
        {"H1", 0, kRelateHost, 2, kRelateDisconnect},
        {"U1", -1, kRelateIdms, 1, kRelateDisconnect},
    };
    m_dlg.ShowWindow(SW_SHOW);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " kind " + std::to_string(c.devtype) + " service " +
                     std::to_string(c.serviceKind));
        const std::size_t before = m_dlg.Rules().size();
        m_dlg.EditRelationFor(c.id, c.chlindex, c.devtype, c.serviceKind);
        if (c.made == 0) {
            EXPECT_EQ(m_dlg.Rules().size(), before);
            continue;
        }
        ASSERT_EQ(m_dlg.Rules().size(), before + 1);
        const tagAlarmRelate* made = nullptr;
        for (const auto& [id, rule] : m_dlg.Rules())
            if (std::strcmp(rule.devid, c.id) == 0 && rule.chlindex == c.chlindex && rule.devtype == c.devtype)
                made = &rule;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->alarmtype, c.made);
        EXPECT_EQ(RowOf(made->id) >= 0, true);
    }
}

// A second alarm of the same kind on a source that has its rule makes no
// second rule; an alarm of a kind mapped to the same rule type (IPC: 2 and 7
// both end at "Disconnect") finds it as well only when the types agree.
TEST_F(RelateEditorInputsTest, AnAlarmWhoseRuleExistsSelectsItAndMakesNothing)
{
    m_dlg.ShowWindow(SW_SHOW);
    m_dlg.EditRelationFor("C1", 0, kRelateIpc, 7);
    ASSERT_EQ(m_dlg.Rules().size(), 1u);
    const int id = m_dlg.Rules().begin()->second.id;
    EXPECT_EQ(m_dlg.Rules().begin()->second.alarmtype, kRelateDisconnect);
    m_dlg.List().SetItemState(-1, 0, LVIS_SELECTED);
    m_dlg.EditRelationFor("C1", 0, kRelateIpc, 7);
    EXPECT_EQ(m_dlg.Rules().size(), 1u);
    EXPECT_TRUE(m_dlg.List().GetItemState(RowOf(id), LVIS_SELECTED) & LVIS_SELECTED);
    // Kind 2 maps to type 4, which an IPC never has: the chooser's
    // "Disconnect" is taken, so nothing new is made.
    m_dlg.EditRelationFor("C1", 0, kRelateIpc, 2);
    EXPECT_EQ(m_dlg.Rules().size(), 1u);
}

// The type chooser for each source kind: which boxes it shows and enables
// from the used types, and which box a service alarm kind ticks.
TEST_F(RelateEditorInputsTest, TheChooserPreselectsTheBoxOfTheSourceKindAndServiceKind)
{
    CReSelectTypeDlg& chooser = m_dlg.TypeChooser();
    struct Case
    {
        int devtype;
        int serviceKind;
        int result;
    };
    const Case cases[] = {
        {2, 1, kBoxLose},       {2, 3, kBoxDetect},     {2, 4, kBoxCover},    {2, 2, kBoxDisconnect},
        {2, 7, kBoxDisconnect}, {3, 1, kBoxLose},       {3, 3, kBoxDetect},   {3, 4, kBoxCover},
        {3, 7, -1},             {3, 2, -1},             {4, 1, kBoxExternal}, {4, 7, kBoxExternal},
        {5, 3, kBoxHost},       {1, 1, kBoxDisconnect}, {6, 3, kBoxDisconnect}, {7, 4, kBoxDisconnect},
        {8, 1, kBoxDisconnect}, {0, 1, kBoxDisconnect},
    };
    const UsedTypes none{};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.devtype) + "/" + std::to_string(c.serviceKind));
        chooser.LoadTypes("X1", none, 3, c.devtype);
        EXPECT_EQ(chooser.SourceKind(), c.devtype);
        EXPECT_EQ(chooser.SourceNumber(), 3);
        EXPECT_STREQ(chooser.SourceId(), "X1");
        EXPECT_EQ(chooser.PreselectType(c.devtype, c.serviceKind), c.result);
        for (int box = 0; box < kTypeBoxes; ++box) {
            const bool ticked = box == c.result;
            EXPECT_EQ(chooser.Choice().values[box], ticked ? 1 : 0) << box;
            if (ticked) {
                EXPECT_EQ(chooser.Choice().enabled[box], 1) << box;
            }
        }
        const int ids[kTypeBoxes] = {IDC_RETYPE_DETECT,     IDC_RETYPE_COVER, IDC_RETYPE_LOSE,
                                     IDC_RETYPE_DISCONNECT, IDC_RETYPE_HOST,  IDC_RETYPE_EXTERNAL};
        if (c.result >= 0) {
            EXPECT_EQ(chooser.IsDlgButtonChecked(ids[c.result]), BST_CHECKED);
        }
    }
}

// WM_SIZE: the list keeps its place and takes width 695 and the height of
// the tree's client area; where the window leaves less room it ends inside
// the window with the tree's margin and scrolls sideways.
TEST_F(RelateEditorInputsTest, TheListTakesWidth695WithinTheWindowAndTheTreesClientHeight)
{
    for (const CSize size : {CSize(994, 460), CSize(1200, 700), CSize(800, 400)}) {
        SCOPED_TRACE(size.cx);
        CRect before;
        m_dlg.List().GetWindowRect(&before);
        m_dlg.ScreenToClient(&before);
        m_dlg.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        CRect list;
        m_dlg.List().GetWindowRect(&list);
        m_dlg.ScreenToClient(&list);
        CRect tree;
        m_dlg.Tree().GetClientRect(&tree);
        CRect client;
        m_dlg.GetClientRect(&client);
        CRect treePlace;
        m_dlg.Tree().GetWindowRect(&treePlace);
        m_dlg.ScreenToClient(&treePlace);
        EXPECT_EQ(list.Width(), std::min(695, client.Width() - treePlace.left - list.left));
        EXPECT_LE(list.right, client.right);
        EXPECT_EQ(list.Height(), tree.Height());
        EXPECT_EQ(list.TopLeft(), before.TopLeft());
    }
}

// Add on a source of a kind with one possible type makes its rule at once,
// without the chooser: input "External" (4), zone "Host" (4), host and iDms
// unit "Disconnect" (5); a second Add finds no free type and makes nothing.
TEST_F(RelateEditorInputsTest, AddOnASingleTypeSourceMakesItsRuleAtOnce)
{
    COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
    CMyTreeCtrl& tree = m_dlg.Tree();
    struct Case
    {
        const char* what;
        HTREEITEM item;
        const char* devid;
        int chlindex;
        int devtype;
        int alarmtype;
        const wchar_t* channel;
        const wchar_t* type;
    };
    const Case cases[] = {
        {"input 1", tree.FindDeviceSubItem(1, directory->FindDevice("D1"), FL_NODE_ALARM), "D1", 1, kRelateInput,
         kRelateExternal, L"Window", L"External"},
        {"zone 1", tree.FindHostChannelItem(directory->FindAlarmHost("H1"), 1), "H1", 1, kRelateZone,
         kRelateExternal, L"Zone B", L"Host"},
        {"host", tree.FindItemById(FL_NODE_ALARM_HOST, "H1"), "H1", 0, kRelateHost, kRelateDisconnect,
         L"Vault Host", L"Disconnect"},
        {"iDms unit", tree.FindItemById(FL_NODE_IDMS, "U1"), "U1", -1, kRelateIdms, kRelateDisconnect, L"Bank Unit",
         L"Disconnect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.item, nullptr);
        for (int press = 0; press < 2; ++press) {
            const std::size_t before = m_dlg.Rules().size();
            tree.SelectItem(c.item);
            m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RELATE_ADD, BN_CLICKED),
                              LPARAM(m_dlg.GetDlgItem(IDC_RELATE_ADD)->GetSafeHwnd()));
            EXPECT_FALSE(m_dlg.TypeChooser().IsWindowVisible());
            EXPECT_EQ(m_dlg.Rules().size(), before + (press == 0 ? 1 : 0)) << "press " << press;
        }
        const tagAlarmRelate* made = nullptr;
        for (const auto& [id, rule] : m_dlg.Rules())
            if (std::strcmp(rule.devid, c.devid) == 0 && rule.devtype == c.devtype)
                made = &rule;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->chlindex, c.chlindex);
        EXPECT_EQ(made->alarmtype, c.alarmtype);
        EXPECT_EQ(CString(made->chlname), CString(c.channel));
        const int row = RowOf(made->id);
        ASSERT_GE(row, 0);
        EXPECT_EQ(m_dlg.List().GetItemText(row, 1), CString(c.channel));
        EXPECT_EQ(m_dlg.List().GetItemText(row, 2), CString(c.type));
    }
}

// With every relation id taken, Add makes no rule, adds no row and leaves
// the modified mark clear.
TEST_F(RelateEditorInputsTest, AddWithEveryRelationIdTakenMakesNothing)
{
    for (int id = 1; id <= g_relationIds.Last(); ++id)
        g_relationIds.Mark(id);
    const int rows = m_dlg.List().GetItemCount();
    m_dlg.Tree().SelectItem(m_dlg.Tree().FindItemById(FL_NODE_DEVICE, "D1"));
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RELATE_ADD, BN_CLICKED),
                      LPARAM(m_dlg.GetDlgItem(IDC_RELATE_ADD)->GetSafeHwnd()));
    EXPECT_TRUE(m_dlg.Rules().empty());
    EXPECT_EQ(m_dlg.List().GetItemCount(), rows);
    EXPECT_FALSE(m_dlg.IsModified());
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
}

// A cell click on the linked-channel page (WM_USER+537): only columns 1 to 3
// of a row 0 or more open the picker.
TEST_F(RelateEditorInputsTest, OnlyTheNameColumnsOpenTheChannelPicker)
{
    CRelateChannelDlg& page = m_dlg.ChannelPage();
    page.LoadChannels({}, 1, "D1");
    CRelateChlTreeDlg& picker = page.Picker();
    const std::pair<int, int> cells[] = {{0, 0}, {1, 0}, {2, 1}, {3, 3}, {4, 0}, {5, 2}, {9, 0}, {1, -1}};
    for (const auto& [column, row] : cells) {
        SCOPED_TRACE(std::to_string(column) + "/" + std::to_string(row));
        if (picker.GetSafeHwnd())
            picker.ShowWindow(SW_HIDE);
        page.SendMessage(WM_USER + 537, WPARAM((column << 16) | (row & 0xFFFF)), 0);
        const bool opens = column >= 1 && column <= 3 && row >= 0;
        EXPECT_EQ(picker.GetSafeHwnd() != nullptr && picker.IsWindowVisible(), opens);
    }
}

// The output page's tab decides what Add and Del work on: tab 0 the message
// list, tab 1 the voice list, tab 2 neither; every tab sets the modified
// mark, and Cancel clears both marks.
TEST_F(RelateEditorInputsTest, TheOutputPagesTabDecidesWhatAddAndDelTouch)
{
    CAlarmOutConfig& page = m_dlg.OutputPage();
    struct Case
    {
        int tab;
        int messageRows;
        int voiceRows;
    };
    const Case cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        page.LoadRelation(Rule(5, "D1", 0, kRelateDevice, kRelateDisconnect), 5);
        EXPECT_EQ(page.m_bLoaded, 1);
        page.m_bModified = 0;
        page.Tab().SetCurSel(c.tab);
        page.ShowTab(c.tab);
        page.OnAdd();
        EXPECT_EQ(page.MessageList().GetItemCount(), c.messageRows);
        EXPECT_EQ(page.VoiceList().GetItemCount(), c.voiceRows);
        EXPECT_EQ(page.m_bModified, 1);
        page.m_bModified = 0;
        page.MessageList().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
        page.VoiceList().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
        page.OnDelete();
        EXPECT_EQ(page.MessageList().GetItemCount(), 0);
        EXPECT_EQ(page.VoiceList().GetItemCount(), 0);
        EXPECT_EQ(page.m_bModified, 1);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(1141, BN_CLICKED), LPARAM(page.GetDlgItem(1141)->GetSafeHwnd()));
        EXPECT_EQ(page.m_bModified, 0);
        EXPECT_EQ(page.m_bLoaded, 0);
    }
}

// The linked-channel page's OK: a check cell of columns 5 to 8 sets bit 0x1,
// 0x2, 0x4 or 0x8 of the channel's nparam2 (bits above 3 kept) and the
// preset cell becomes its point.
TEST_F(RelateEditorInputsTest, TheChannelPagesCheckColumnDecidesTheChannelBit)
{
    CRelateChannelDlg& page = m_dlg.ChannelPage();
    tagRelateChannel channel;
    channel.id = 2;
    std::strcpy(channel.devid, "D1");
    channel.chlindex = 1;
    channel.devtype = kRelateChannel;
    channel.nparam2 = 0x30;
    std::strcpy(channel.point, "7");
    const std::pair<int, int> columns[] = {{5, 0x1}, {6, 0x2}, {7, 0x4}, {8, 0x8}};
    for (const auto& [column, bit] : columns) {
        SCOPED_TRACE(column);
        page.LoadChannels({channel}, 9, "D1");
        page.List().SetCellCheck(1, column, TRUE);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RELCHL_OK, BN_CLICKED),
                         LPARAM(page.GetDlgItem(IDC_RELCHL_OK)->GetSafeHwnd()));
        std::vector<tagRelateChannel> out;
        EXPECT_EQ(page.GetChannels(out), 9);
        ASSERT_EQ(out.size(), 1u) << "unused windows are erased at OK";
        EXPECT_EQ(out[0].id, 2);
        EXPECT_EQ(out[0].nparam2, 0x30 | bit);
        EXPECT_STREQ(out[0].point, "7");
    }
}

// WM_SIZE of the two linked-channel pages: the channel page's list takes
// width 704; the older page's list width 480 and the tree's client height
// plus 4; neither list moves.
TEST_F(RelateEditorInputsTest, TheChannelPagesListsTakeTheirGivenWidths)
{
    CRelateChannelDlg& page = m_dlg.ChannelPage();
    CAlarmRelateChannelDlg& older = m_dlg.LegacyChannelPage();
    ASSERT_NE(page.GetSafeHwnd(), nullptr);
    ASSERT_NE(older.GetSafeHwnd(), nullptr);
    const auto placeOf = [](CWnd& parent, CWnd& child) {
        CRect rect;
        child.GetWindowRect(&rect);
        parent.ScreenToClient(&rect);
        return rect;
    };
    const CPoint pageAt = placeOf(page, page.List()).TopLeft();
    const CPoint olderAt = placeOf(older, older.List()).TopLeft();
    for (const CSize size : {CSize(734, 215), CSize(900, 300), CSize(600, 400)}) {
        SCOPED_TRACE(size.cx);
        page.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        older.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        const CRect list = placeOf(page, page.List());
        EXPECT_EQ(list.Width(), 704);
        EXPECT_EQ(list.TopLeft(), pageAt);
        const CRect olderList = placeOf(older, older.List());
        CRect tree;
        older.Tree().GetClientRect(&tree);
        EXPECT_EQ(olderList.Width(), 480);
        EXPECT_EQ(olderList.Height(), tree.Height() + 4);
        EXPECT_EQ(olderList.TopLeft(), olderAt);
    }
}

// Save reads the four check cells of a row into the rule's action bits:
// column 3 0x1, 4 0x8, 5 0x2, 6 0x4; bits above 3 are kept; the engine gets
// the rule with those bits.
TEST_F(RelateEditorInputsTest, EachCheckColumnSavesItsActionBit)
{
    tagAlarmRelate stored = Rule(4, "D1", 1, kRelateChannel, kRelateMotion);
    stored.nparam2 = 0x30;
    ASSERT_EQ(m_engine->SetRelationList({stored}), 1);
    m_dlg.LoadRelations();
    m_dlg.PrepareToShow();
    const int row = RowOf(4);
    ASSERT_GE(row, 0);
    const std::pair<int, int> columns[] = {{3, 0x1}, {4, 0x8}, {5, 0x2}, {6, 0x4}};
    for (const auto& [column, bit] : columns) {
        SCOPED_TRACE(column);
        for (int other = 3; other <= 6; ++other)
            m_dlg.List().SetCellCheck(row, other, other == column);
        m_dlg.SaveRelations();
        RunEngineCycles(*m_engine);
        EXPECT_EQ(m_dlg.Rules().at(4).nparam2, 0x30 | bit);
        AlarmRelateList engine;
        m_engine->GetRelationList(engine);
        ASSERT_EQ(engine.size(), 1u);
        EXPECT_EQ(engine[0].nparam2, 0x30 | bit);
    }
}

// The editor's modified mark at closing: clear, no question; set by Add and
// answered No, the question comes; the mark is cleared only by the engine's
// saved notification, so the next closing asks again.
TEST_F(RelateEditorInputsTest, TheModifiedMarkDecidesTheClosingQuestion)
{
    const auto close = [this] {
        const std::size_t mark = m_ui.MessageBoxes().size();
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RELATE_EXIT, BN_CLICKED),
                          LPARAM(m_dlg.GetDlgItem(IDC_RELATE_EXIT)->GetSafeHwnd()));
        return m_ui.MessageBoxes().size() - mark;
    };
    const auto reopen = [this] {
        m_dlg.LoadRelations();
        m_dlg.PrepareToShow();
        m_dlg.ShowWindow(SW_SHOW);
    };
    EXPECT_FALSE(m_dlg.IsModified());
    EXPECT_EQ(close(), 0u) << "nothing changed";
    reopen();
    m_dlg.Tree().SelectItem(m_dlg.Tree().FindItemById(FL_NODE_DEVICE, "D1"));
    m_dlg.OnAdd();
    ASSERT_TRUE(m_dlg.IsModified());
    m_ui.QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(close(), 1u) << "Add, answered No";
    reopen();
    EXPECT_TRUE(m_dlg.IsModified());
    m_ui.QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(close(), 1u) << "reopened untouched after a No";
}

// The node types a refilled tree shows, walking every item.
std::set<int> NodeTypesOf(CMyTreeCtrl& tree)
{
    std::set<int> types;
    std::vector<HTREEITEM> stack;
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
        stack.push_back(item);
    while (!stack.empty()) {
        HTREEITEM item = stack.back();
        stack.pop_back();
        if (auto* node = reinterpret_cast<CFLXmlNode*>(tree.GetItemData(item)))
            types.insert(node->GetNodeType());
        for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
            stack.push_back(child);
    }
    return types;
}

// The organisation tree of each window after an organisation change: the
// rule editor shows devices with channels and alarm inputs, alarm hosts with
// zones and iDms units with channels; the channel picker devices with their
// channels only.
TEST_F(RelateEditorInputsTest, EachTreeRefillsWithItsOwnSetOfNodes)
{
    m_dlg.SendMessage(WM_KAVO_ORG_RELOADED, 0, 0);
    const std::set<int> editor = NodeTypesOf(m_dlg.Tree());
    for (int type : {FL_NODE_DEVICE, FL_NODE_CHANNEL, FL_NODE_ALARM, FL_NODE_ALARM_HOST, FL_NODE_HOST_CHANNEL,
                     FL_NODE_IDMS, FL_NODE_IDMS_CHANNEL})
        EXPECT_EQ(editor.count(type), 1u) << "editor, node type " << type;

    CRelateChlTreeDlg& picker = m_dlg.ChannelPage().Picker();
    ASSERT_NE(picker.GetSafeHwnd(), nullptr);
    picker.SendMessage(WM_KAVO_ORG_RELOADED, 0, 0);
    const std::set<int> picked = NodeTypesOf(picker.Tree());
    for (int type : {FL_NODE_DEVICE, FL_NODE_CHANNEL})
        EXPECT_EQ(picked.count(type), 1u) << "picker, node type " << type;
    for (int type : {FL_NODE_ALARM, FL_NODE_ALARM_HOST, FL_NODE_HOST_CHANNEL, FL_NODE_IDMS, FL_NODE_IDMS_CHANNEL})
        EXPECT_EQ(picked.count(type), 0u) << "picker, node type " << type;
}

} // namespace
