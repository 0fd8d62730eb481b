// Blind probes of the alarm output page and the alarm output list: the CDS
// boxes and how the page grows with them, the CDS choice kept across tabs,
// the targets handed back at OK (the TV-wall one included), row deletion and
// numbering, Cancel, and the output list's Add, Quit, Del and Save.

#include "alarm/engine/AlarmOutConfig.h"
#include "alarm/engine/AlarmOutConfigRules.h"
#include "alarm/engine/AlarmOutDlg.h"
#include "alarm/engine/RelateMessages.h"
#include "alarm/engine/tests/AlarmContextSteps.h"
#include "alarm/engine/tests/AlarmEditorsFixture.h"

#include "core/language/InitLanguage.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <cstring>
#include <string>
#include <vector>

namespace alarmeditortest {
namespace {

using namespace kavo::test;

// Stands in for the editor that owns the page. It keeps the two parameters of each
// WM_RELATE_PAGE_CONFIRMED it receives, so a test can tell OK, which sends one, from Cancel, which
// leaves the vector empty.
class CProbeOutputOwner : public CWnd
{
public:
    LRESULT OnConfirmed(WPARAM wParam, LPARAM lParam)
    {
        // The message parameters are narrowed to int so that an entry compares directly with
        // std::make_pair(0, 0).
        confirmed.push_back({static_cast<int>(wParam), static_cast<int>(lParam)});
        return 0;
    }
    std::vector<std::pair<int, int>> confirmed;
    DECLARE_MESSAGE_MAP()
};

// Without this entry the message would fall through to default handling and the vector would stay
// empty, which looks the same as a page that was cancelled.
BEGIN_MESSAGE_MAP(CProbeOutputOwner, CWnd)
    ON_MESSAGE(WM_RELATE_PAGE_CONFIRMED, &CProbeOutputOwner::OnConfirmed)
END_MESSAGE_MAP()

// The editors' world with count CDS servers, ids 501 on.
std::shared_ptr<CSimWorld> WorldWithCds(int count)
{
    auto world = EditorWorld();
    for (int n = 0; n < count; ++n) {
        tagSimServer cds;
        // The id is text in the world but a number on the page: n = 0 gives "501", shown as "CDS
        // 1", and a count of 24 ends at "524". Tests look the boxes up by these numbers.
        cds.id = std::to_string(501 + n);
        cds.name = "CDS " + std::to_string(n + 1);
        cds.type = "CDS";
        cds.departmentId = 1;
        world->SetServer(cds);
    }
    return world;
}

// Fixture around one page in a bare owner window. Build is called by the test itself and not from
// SetUp, because the number of CDS servers has to be in the world before the context and the page
// are made.
class ProbeAlarmOutputPage : public testing::Test
{
protected:
    void Build(int cdsCount)
    {
        // The context comes before both windows and is released after them in TearDown, so the
        // page has it for its whole life.
        m_context = CTestContextBuilder()
                        .World(WorldWithCds(cdsCount))
                        .Directory()
                        .Routing(&RoutingThatReloadsTheDirectory)
                        .Build();
        ASSERT_NE(m_context->m_dorvan, nullptr);
        m_context->CreateMsgWnd(nullptr);
        LogInAsAdmin(*m_context);
        // A WS_POPUP window without border or caption has a client area as large as the window,
        // here 1000 by 800 at screen position (100, 50). The centring test computes its expected
        // position from these numbers.
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), L"Editor", WS_POPUP | WS_VISIBLE,
                                     CRect(100, 50, 1100, 850), nullptr, 0));
        // The lambda reads m_sessions when the page asks for it, so a test may fill the vector
        // after Build, as long as it does so before LoadRelation.
        m_page.SetVmsSessionSource([this] { return m_sessions; });
        ASSERT_TRUE(m_page.Create(CAlarmOutConfig::IDD, &m_owner));
    }

    // The handle checks let this run after a Build that stopped half way. The child page goes
    // before its owner, and the context last.
    void TearDown() override
    {
        if (m_page.GetSafeHwnd())
            m_page.DestroyWindow();
        if (m_owner.GetSafeHwnd())
            m_owner.DestroyWindow();
        m_context.reset();
    }

    // Acts as a click on a button of the page. SendMessage returns after the handler has run, so
    // results can be checked on the next line. In these tests 1143 adds a row, 1144 deletes the
    // selected rows, 1140 is OK and 1141 is Cancel.
    void Command(UINT id) { m_page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    void SelectTab(int tab)
    {
        // SetCurSel moves the selection without sending TCN_SELCHANGE, so the notification a
        // user's click would cause is built and sent by hand. Without it the page would not switch
        // its controls.
        m_page.Tab().SetCurSel(tab);
        NMHDR header{};
        header.hwndFrom = m_page.Tab().GetSafeHwnd();
        header.idFrom = 1142;
        header.code = TCN_SELCHANGE;
        m_page.SendMessage(WM_NOTIFY, 1142, reinterpret_cast<LPARAM>(&header));
    }

    // Position of a control in the page's client coordinates, so that expectations hold wherever
    // the page is centred on the screen.
    CRect InPage(int id)
    {
        CRect place;
        m_page.GetDlgItem(id)->GetWindowRect(&place);
        m_page.ScreenToClient(&place);
        return place;
    }

    // Sessions made here differ in their address alone; port and handle are fixed, so the tests
    // tell them apart by address.
    static tagVmsLoginEntry Session(const char* address)
    {
        tagVmsLoginEntry entry;
        entry.address = address;
        entry.port = 9000;
        entry.handle = 1;
        return entry;
    }

    // The index counts from zero while the page shows screen numbers from one: index 2 appears as
    // screen number 3.
    static tagRelateTvWall Wall(const char* address, int index)
    {
        tagRelateTvWall wall;
        wall.devid = ParseIpv4(address);
        wall.chlindex = index;
        return wall;
    }

    CTestContext m_context;
    // Declared before m_scope, which refers to it. Members are destroyed in reverse order, so the
    // scope ends while the responder still exists.
    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_scope{m_ui};
    std::vector<tagVmsLoginEntry> m_sessions;
    // Declared before the page so that the page object is destroyed first.
    CProbeOutputOwner m_owner;
    CAlarmOutConfig m_page;
};

// Checks the grown layout from the last box to the buttons. The page is 392 + 70 = 462 high, and
// the button row moves down by the same 70, from 325 to 395.
TEST_F(ProbeAlarmOutputPage, TwentyFourCdsServersGrowThePageBySeventyPixels)
{
    Build(24);
    m_page.LoadRelation(tagAlarmRelate{}, 7);
    CButton* last = m_page.CdsButton(524);
    ASSERT_NE(last, nullptr);
    // Box control ids run on from 1207 in server order, so server 524, the 24th, has 1207 + 23 =
    // 1230.
    EXPECT_EQ(last->GetDlgCtrlID(), 1207 + 23);
    CRect box;
    last->GetWindowRect(&box);
    m_page.ScreenToClient(&box);
    EXPECT_EQ(box, CRect(230, 370, 430, 385));

    CRect page;
    m_page.GetWindowRect(&page);
    EXPECT_EQ(page.Width(), 430);
    EXPECT_EQ(page.Height(), 462);
    // Centred in the owner: (1000 - 430) / 2 = 285, plus the owner's left edge at 100, gives 385.
    EXPECT_EQ(page.left, (1000 - 430) / 2 + 100);
    // The centring uses the grown height: (800 - 462) / 2 = 169, plus the owner's top at 50, gives
    // 219. Centring before growing would give 254.
    EXPECT_EQ(page.top, (800 - 70 - 392) / 2 + 50);
    EXPECT_TRUE(m_page.IsWindowVisible());

    const int buttons[4] = {1143, 1144, 1140, 1141};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(InPage(buttons[i]), CRect(kOutPageButtonX[i], 395, kOutPageButtonX[i] + 54, 395 + 23)) << i;
    // Control 1145 ends at 25 + 360 = 385, level with the bottom of the last CDS box and 10 pixels
    // above the buttons.
    EXPECT_EQ(InPage(1145), CRect(0, 25, 424, 25 + 360));
}

// The counterpart of the 24-server case: with 18 boxes the page stays at its base height and the
// buttons stay at 325.
TEST_F(ProbeAlarmOutputPage, EighteenCdsServersKeepTheHeightOf392)
{
    Build(18);
    m_page.LoadRelation(tagAlarmRelate{}, 1);
    ASSERT_NE(m_page.CdsButton(518), nullptr);
    // A box exists for a server in the world and not for a free place in the grid, so the lookup
    // of 519 gives null.
    EXPECT_EQ(m_page.CdsButton(519), nullptr);
    CRect page;
    m_page.GetWindowRect(&page);
    EXPECT_EQ(page.Height(), 392);
    EXPECT_EQ(InPage(1140), CRect(219, 325, 273, 348));
}

TEST_F(ProbeAlarmOutputPage, ACdsTargetThatIsNoLongerACdsServerIsDroppedAndTabsNeverShowTheBoxes)
{
    Build(3);
    tagAlarmRelate rule;
    // 9001 is not in the world that Build(3) makes, so the page has no box for it, and the target
    // cannot come back at OK.
    rule.cds = {501, 9001, 503};
    m_page.LoadRelation(rule, 4);
    ASSERT_NE(m_page.CdsButton(501), nullptr);
    EXPECT_EQ(m_page.CdsButton(9001), nullptr);
    EXPECT_EQ(m_page.CdsButton(501)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(m_page.CdsButton(502)->GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(m_page.CdsButton(503)->GetCheck(), BST_CHECKED);
    // The walk ends on tab 0 again, because returning to the first tab must not bring the boxes
    // back either.
    for (const int tab : {0, 1, 2, 0}) {
        SelectTab(tab);
        for (const int id : {501, 502, 503})
            EXPECT_FALSE(m_page.CdsButton(id)->IsWindowVisible()) << "tab " << tab;
        EXPECT_FALSE(m_page.TvWallCell().IsWindowVisible()) << "tab " << tab;
    }
    // Loading checks two boxes and the tab changes hide and show controls; neither may count as a
    // change of the CDS choice by the user.
    EXPECT_EQ(m_page.IsCdsChanged(), 0);
    // OK sends the owner one message with both parameters zero and hides the page. The targets do
    // not travel in the message; the owner fetches them with GetOutputs afterwards.
    Command(1140);
    ASSERT_EQ(m_owner.confirmed.size(), 1u);
    EXPECT_EQ(m_owner.confirmed[0], std::make_pair(0, 0));
    EXPECT_FALSE(m_page.IsWindowVisible());

    std::vector<int32_t> cds;
    std::vector<tagRelateTts> tts;
    std::vector<tagRelateSend> send;
    std::vector<tagRelateTvWall> tvwall;
    int ruleId = 0;
    m_page.GetOutputs(cds, tts, send, tvwall, ruleId);
    // The result is read from the checked boxes although they are hidden: 501 and 503 remain in
    // order and 9001 is gone. The rule id is the one passed to LoadRelation.
    EXPECT_EQ(cds, (std::vector<int32_t>{501, 503}));
    EXPECT_EQ(ruleId, 4);
}

TEST_F(ProbeAlarmOutputPage, TheVmsTabShowsTheScreenNumberButNeverTheWindowNumber)
{
    Build(0);
    // Set before LoadRelation, so the one session is in the combo and selected when the tab is
    // opened.
    m_sessions = {Session("10.0.0.5")};
    m_page.LoadRelation(tagAlarmRelate{}, 1);
    EXPECT_TRUE(m_page.MessageList().IsWindowVisible());
    EXPECT_TRUE(m_page.GetDlgItem(1143)->IsWindowEnabled());
    // Tab 2 has neither list, which is why Add and Del, enabled on the first tab, are disabled
    // here.
    SelectTab(2);
    EXPECT_FALSE(m_page.MessageList().IsWindowVisible());
    EXPECT_FALSE(m_page.VoiceList().IsWindowVisible());
    for (const int id : {1185, 1186, 1328, 1329})
        EXPECT_TRUE(m_page.GetDlgItem(id)->IsWindowVisible()) << id;
    // These two controls exist in the dialog but stay hidden even on the tab whose neighbours are
    // shown.
    for (const int id : {1332, 1333})
        EXPECT_FALSE(m_page.GetDlgItem(id)->IsWindowVisible()) << id;
    EXPECT_FALSE(m_page.GetDlgItem(1143)->IsWindowEnabled());
    EXPECT_FALSE(m_page.GetDlgItem(1144)->IsWindowEnabled());
    CString label;
    m_page.GetDlgItem(1328)->GetWindowText(label);
    EXPECT_EQ(label, LangText(L"Vms Screen number"));
    EXPECT_EQ(m_page.VmsCombo().GetCount(), 1);
    EXPECT_EQ(m_page.VmsCombo().GetCurSel(), 0);
}

// The VMS fields always yield a target at OK, here the first session with the screen number left
// at 0. The caller therefore has to expect an index of -1 for a rule that had no TV-wall entry.
TEST_F(ProbeAlarmOutputPage, OkWithoutTvWallEntriesStillReturnsOneTvWallTarget)
{
    Build(0);
    m_sessions = {Session("10.0.0.5"), Session("10.0.0.6")};
    m_page.LoadRelation(tagAlarmRelate{}, 2);
    Command(1140);
    std::vector<int32_t> cds;
    std::vector<tagRelateTts> tts;
    std::vector<tagRelateSend> send;
    std::vector<tagRelateTvWall> tvwall;
    int ruleId = 0;
    m_page.GetOutputs(cds, tts, send, tvwall, ruleId);
    ASSERT_EQ(tvwall.size(), 1u);
    EXPECT_EQ(tvwall[0].devid, ParseIpv4("10.0.0.5"));
    EXPECT_EQ(tvwall[0].chlindex, -1) << "screen number 0 less one";
    EXPECT_EQ(tvwall[0].reserved, 0);
}

// Loads two rules into the same page to show what the second load leaves behind from the first.
TEST_F(ProbeAlarmOutputPage, AnUnknownVmsAddressKeepsTheFirstSessionAndThePreviousScreenNumber)
{
    Build(0);
    m_sessions = {Session("10.0.0.5"), Session("10.0.0.6")};
    tagAlarmRelate first;
    first.tvwall = {Wall("10.0.0.6", 2)};
    m_page.LoadRelation(first, 1);
    EXPECT_EQ(m_page.VmsCombo().GetCurSel(), 1);
    // The stored index 2 is shown as 3, and OK subtracts the one again.
    EXPECT_EQ(m_page.ScreenNumber(), 3);

    tagAlarmRelate second;
    // The second entry has a known address, yet it is not used: the combo would stand at 1 and the
    // number at 6 if it were. The first entry matches no session, so its index 7 is ignored as
    // well.
    second.tvwall = {Wall("10.9.9.9", 7), Wall("10.0.0.6", 5)};
    m_page.LoadRelation(second, 2);
    EXPECT_EQ(m_page.VmsCombo().GetCurSel(), 0);
    EXPECT_EQ(m_page.ScreenNumber(), 3);
    Command(1140);
    std::vector<int32_t> cds;
    std::vector<tagRelateTts> tts;
    std::vector<tagRelateSend> send;
    std::vector<tagRelateTvWall> tvwall;
    int ruleId = 0;
    m_page.GetOutputs(cds, tts, send, tvwall, ruleId);
    // The two wall entries of the rule come back as one, made from what the page shows: the first
    // session, and the kept screen number 3 less one, which is 2.
    ASSERT_EQ(tvwall.size(), 1u);
    EXPECT_EQ(tvwall[0].devid, ParseIpv4("10.0.0.5"));
    EXPECT_EQ(tvwall[0].chlindex, 2);
    EXPECT_EQ(ruleId, 2);
}

// Follows five message rows and one voice row from the rule into the lists, through a deletion,
// and back out at OK.
TEST_F(ProbeAlarmOutputPage, LoadedTargetsTravelThroughOkAndDeletingRowsTwoAndFourRenumbers)
{
    Build(0);
    tagAlarmRelate rule;
    for (int i = 0; i < 5; ++i) {
        // Row i gets address ending i + 1, port 6000 + i and telephone 55500i, so a surviving row
        // can be recognised by each of its fields.
        tagRelateSend send;
        std::snprintf(send.ip, sizeof send.ip, "10.1.1.%d", i + 1);
        send.port = 6000 + i;
        std::snprintf(send.telephone, sizeof send.telephone, "55500%d", i);
        rule.send.push_back(send);
    }
    tagRelateTts voice;
    std::strcpy(voice.ip, "10.2.2.2");
    voice.port = 7000;
    voice.language = 1;
    rule.tts = {voice};
    m_page.LoadRelation(rule, 3);
    CProcessListCtrl& list = m_page.MessageList();
    ASSERT_EQ(list.GetItemCount(), 5);
    EXPECT_EQ(list.GetItemText(4, 0), CString(L"5"));

    // Rows count from zero here, so 1 and 3 are the second and fourth. Removing row 1 moves the
    // old row 3 up to 2; a deletion that kept using the old index would take out the wrong row.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    Command(1144);
    ASSERT_EQ(list.GetItemCount(), 3);
    // The number in column 0 is text written into the row, so the remaining rows must be
    // renumbered 1 to 3 after the deletion.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list.GetItemText(row, 0), CString(std::to_wstring(row + 1).c_str())) << row;
    EXPECT_EQ(m_page.m_bModified, 1);

    Command(1140);
    std::vector<int32_t> cds;
    std::vector<tagRelateTts> tts;
    std::vector<tagRelateSend> send;
    std::vector<tagRelateTvWall> tvwall;
    int ruleId = 0;
    m_page.GetOutputs(cds, tts, send, tvwall, ruleId);
    ASSERT_EQ(send.size(), 3u);
    EXPECT_EQ(std::string(send[0].ip), "10.1.1.1");
    // The second remaining row is the one made with i = 2, so its port is 6002 and its telephone
    // 555002. This shows that the edit cells moved together with their row.
    EXPECT_EQ(std::string(send[1].ip), "10.1.1.3");
    EXPECT_EQ(send[1].port, 6002);
    EXPECT_EQ(std::string(send[1].telephone), "555002");
    EXPECT_EQ(std::string(send[2].ip), "10.1.1.5");
    // The voice list was not on screen at OK, since the test never left the first tab, yet its row
    // is returned.
    ASSERT_EQ(tts.size(), 1u);
    EXPECT_EQ(std::string(tts[0].ip), "10.2.2.2");
    EXPECT_EQ(tts[0].port, 7000);
    EXPECT_EQ(tts[0].language, 1);
}

// Add works on the list of the current tab, so on tab 1 it fills the voice list and leaves the
// message list empty.
TEST_F(ProbeAlarmOutputPage, AddMarksTheChangeOnEveryTabAndCancelClearsBothMarks)
{
    Build(0);
    m_page.LoadRelation(tagAlarmRelate{}, 1);
    EXPECT_EQ(m_page.m_bLoaded, 1);
    EXPECT_EQ(m_page.m_bModified, 0);
    SelectTab(1);
    Command(1143);
    ASSERT_EQ(m_page.VoiceList().GetItemCount(), 1);
    EXPECT_EQ(m_page.MessageList().GetItemCount(), 0);
    tagListRowValues values{};
    ASSERT_TRUE(m_page.VoiceList().GetRowControlValues(0, values));
    // A new voice row carries a combo in column 3 that stands on its first entry.
    EXPECT_EQ(values.kind[3], kValueCombo);
    EXPECT_EQ(values.value[3], 0);
    EXPECT_EQ(m_page.m_bModified, 1);
    // Cancel clears the modified and loaded marks and hides the page, and the owner hears nothing.
    Command(1141);
    EXPECT_EQ(m_page.m_bModified, 0);
    EXPECT_EQ(m_page.m_bLoaded, 0);
    EXPECT_FALSE(m_page.IsWindowVisible());
    EXPECT_TRUE(m_owner.confirmed.empty());
}

// ---- the alarm output list ----

class ProbeAlarmOutputList : public testing::Test
{
protected:
    // The dialog is created without a parent and after the context; TearDown undoes both in the
    // opposite order.
    void SetUp() override
    {
        m_context = CTestContextBuilder().Build();
        ASSERT_TRUE(m_dlg.Create(CAlarmOutDlg::IDD, nullptr));
    }
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        m_context.reset();
    }
    // Acts as a click on a button of the list dialog. 145 adds a row; 146, 147 and 148 are the
    // buttons that the last test expects to change nothing.
    void Command(UINT id) { m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    CTestContext m_context;
    CAlarmOutDlg m_dlg;
};

TEST_F(ProbeAlarmOutputList, ThreeAddsGiveRowsOneToThreeEachShowingMessageOutput)
{
    // Create leaves the dialog hidden; rows can be added to it all the same.
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    for (int i = 0; i < 3; ++i)
        Command(145);
    CProcessListCtrl& list = m_dlg.List();
    ASSERT_EQ(list.GetItemCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(list.GetItemText(row, 0), CString(std::to_wstring(row + 1).c_str()));
        tagListRowValues values{};
        ASSERT_TRUE(list.GetRowControlValues(row, values));
        EXPECT_EQ(values.kind[1], kValueEdit) << row;
        EXPECT_EQ(values.kind[2], kValueEdit) << row;
        EXPECT_EQ(values.kind[3], kValueCombo) << row;
        EXPECT_EQ(values.value[3], 0) << row;
        EXPECT_EQ(values.kind[4], kValueEdit) << row;
        // The row values give just the index of the combo entry, 0. The control itself is looked
        // up to check the text the user sees for it.
        const tagCellControls* cells = list.FindCells(row);
        ASSERT_NE(cells, nullptr);
        ASSERT_TRUE(cells->control[3]);
        EXPECT_EQ(Text(cells->control[3]->GetSafeHwnd()), LangText(L"MsgOut")) << row;
    }
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 5);
}

TEST_F(ProbeAlarmOutputList, QuitDelSaveAndTheCloseBoxLeaveTheWindowAndItsRows)
{
    // The dialog starts hidden, so it has to be shown first for the later visibility check to mean
    // something.
    m_dlg.ShowWindow(SW_SHOW);
    Command(145);
    Command(145);
    Command(146);
    Command(147);
    Command(148);
    m_dlg.SendMessage(WM_CLOSE, 0, 0);
    // Lets messages that the commands may have posted run before the window and its rows are
    // checked.
    PumpEvents();
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    EXPECT_EQ(m_dlg.List().GetItemCount(), 2);
}

} // namespace
} // namespace alarmeditortest
